#include "platform/help_client.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>

namespace orvanta {

HelpClient::HelpClient(QString viewerProgram, QString helpFile, QObject* parent)
    : QObject(parent), viewerProgram_(std::move(viewerProgram)), helpFile_(std::move(helpFile)) {}

HelpClient::~HelpClient() {
    if (link_ != nullptr) {
        link_->abort();  // the viewer ends with its link
    }
    if (channel_ != nullptr) {
        channel_->close();  // and a viewer still connecting finds no program
    }
    if (viewer_ != nullptr) {
        viewer_->waitForFinished(1000);
    }
}

void HelpClient::show(int context) {
    if (viewer_ != nullptr && viewer_->state() != QProcess::NotRunning) {
        send(context);
        return;
    }
    delete viewer_;
    delete link_;
    link_ = nullptr;
    waiting_ = -1;
    if (channel_ == nullptr) {
        channel_ = new QLocalServer(this);
        channel_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(channel_, &QLocalServer::newConnection, this, &HelpClient::takeViewer);
        // Unique per instance, so two running programs each reach their own viewer.
        const QString name = QStringLiteral("orvanta-help-%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
        channel_->listen(name);
    }
    viewer_ = new QProcess(this);
    viewer_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer_->start(viewerProgram_,
                   {helpFile_, QString::number(context), channel_->fullServerName()});
}

void HelpClient::takeViewer() {
    while (QLocalSocket* incoming = channel_->nextPendingConnection()) {
        delete link_;  // a viewer that has ended
        link_ = incoming;
    }
    if (waiting_ >= 0) {
        send(waiting_);
        waiting_ = -1;
    }
}

void HelpClient::send(int context) {
    if (link_ == nullptr || link_->state() != QLocalSocket::ConnectedState) {
        waiting_ = context;
        return;
    }
    link_->write(QByteArray::number(context) + '\n');
    link_->flush();
}

}  // namespace orvanta
