#include "platform/help_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include "platform/guard.h"

namespace orvanta {

namespace {

// How long a started viewer may take to link before a new request starts another one.
constexpr qint64 kLinkWaitMs = 10000;

QByteArray newToken() {
    QByteArray token(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()),
                                          token.size() / 4);
    return token.toHex();
}

}  // namespace

HelpClient::HelpClient(QString viewerProgram, QString helpFile, QObject* parent)
    : QObject(parent), viewerProgram_(std::move(viewerProgram)), helpFile_(std::move(helpFile)) {}

HelpClient::~HelpClient() {
    if (link_ != nullptr) {
        link_->disconnectFromServer();
    }
    if (channel_ != nullptr) {
        channel_->close();
    }
}

QString HelpClient::channelName() const {
    return channel_ != nullptr ? channel_->fullServerName() : QString();
}

QStringList HelpClient::channelPlaces() {
#ifdef Q_OS_WIN
    return {QString()};
#else
    // An unusable TMPDIR gives an empty temporary folder, which would put the channel at the root.
    QStringList places;
    for (const QString& place :
         {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp")}) {
        if (QDir::isAbsolutePath(place) && !places.contains(place)) {
            places << place;
        }
    }
    return places;
#endif
}

bool HelpClient::isLinked() const {
    return link_ != nullptr && link_->state() == QLocalSocket::ConnectedState;
}

void HelpClient::show(int context) {
    if (isLinked()) {
        send(context);
    } else if (!token_.isEmpty() && started_.isValid() && started_.elapsed() < kLinkWaitMs) {
        waiting_ = context;  // the viewer is on its way
    } else {
        startViewer(context);
    }
}

void HelpClient::openChannel() {
    if (channel_ != nullptr && channel_->isListening()) {
        return;
    }
    delete channel_;
    channel_ = new QLocalServer(this);
    channel_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(channel_, &QLocalServer::newConnection, this, &HelpClient::takeConnection);
    // Unique per instance, so two running programs each reach their own viewer.
    const QString name = QStringLiteral("orvanta-help-%1-%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::system()->generate(), 8, 16, QChar('0'));
    QString reason;
    for (const QString& place : channelPlaces()) {
        if (channel_->listen(place.isEmpty() ? name : QDir(place).filePath(name))) {
            return;
        }
        reason = channel_->errorString();
    }
    delete channel_;
    channel_ = nullptr;
    throw WordedError(
        QStringLiteral("Nápovědu nelze zobrazit: nelze vytvořit spojení s jejím prohlížečem (%1)")
            .arg(reason));
}

void HelpClient::startViewer(int context) {
    openChannel();
    token_ = newToken();
    QProcess viewer;
    viewer.setProgram(viewerProgram_);
    // After "--" the help file's name is never taken for an option.
    viewer.setArguments(
        {QStringLiteral("--"), helpFile_, QString::number(context), channel_->fullServerName()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kHelpTokenVariable), QString::fromLatin1(token_));
    viewer.setProcessEnvironment(environment);
    // Detached, so that the viewer outlives the program and no signal to the program reaches it.
    if (!viewer.startDetached(&viewerPid_)) {
        token_.clear();
        throw WordedError(
            QStringLiteral("Nápovědu nelze zobrazit: prohlížeč nápovědy %1 nelze spustit (%2)")
                .arg(QDir::toNativeSeparators(viewerProgram_), viewer.errorString()));
    }
    started_.start();
    waiting_ = -1;  // the context goes on the command line
}

void HelpClient::takeConnection() {
    while (QLocalSocket* candidate = channel_->nextPendingConnection()) {
        candidate->setReadBufferSize(kMostHelpLine);
        connect(candidate, &QLocalSocket::readyRead, this,
                [this, candidate] { hearCandidate(candidate); });
        connect(candidate, &QLocalSocket::disconnected, candidate, &QObject::deleteLater);
        // One that says nothing for long is no viewer of ours.
        QTimer::singleShot(kLinkWaitMs, candidate, [this, candidate] {
            if (candidate != link_) {
                candidate->abort();
            }
        });
        hearCandidate(candidate);
    }
}

// The first line of a connection decides: the token of the viewer now starting makes it the link;
// anything else, or too long a line, ends it.
void HelpClient::hearCandidate(QLocalSocket* candidate) {
    if (candidate == link_) {
        candidate->readAll();  // the viewer has nothing more to say
        return;
    }
    if (!candidate->canReadLine()) {
        if (candidate->bytesAvailable() >= kMostHelpLine) {
            candidate->abort();
        }
        return;
    }
    const QByteArray line = candidate->readLine(kMostHelpLine).trimmed();
    if (token_.isEmpty() || line != token_) {
        candidate->abort();
        return;
    }
    token_.clear();  // a token serves once
    link_ = candidate;
    connect(link_, &QLocalSocket::disconnected, this, [this, candidate] {
        if (link_ == candidate) {
            link_ = nullptr;  // the person closed the viewer: the next request starts a new one
        }
    });
    if (waiting_ >= 0) {
        send(waiting_);
        waiting_ = -1;
    }
}

void HelpClient::send(int context) {
    link_->write(QByteArray::number(context) + '\n');
    link_->flush();
}

}  // namespace orvanta
