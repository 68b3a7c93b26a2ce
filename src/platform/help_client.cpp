#include "platform/help_client.h"

#include <QProcess>

namespace orvanta {

HelpClient::HelpClient(QString viewerProgram, QString helpFile, QObject* parent)
    : QObject(parent), viewerProgram_(std::move(viewerProgram)), helpFile_(std::move(helpFile)) {}

HelpClient::~HelpClient() {
    if (viewer_ != nullptr) {
        viewer_->closeWriteChannel();  // the viewer ends with its input
        viewer_->waitForFinished(1000);
    }
}

void HelpClient::show(int context) {
    if (viewer_ != nullptr && viewer_->state() == QProcess::Running) {
        viewer_->write(QByteArray::number(context) + '\n');
        return;
    }
    delete viewer_;
    viewer_ = new QProcess(this);
    viewer_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer_->start(viewerProgram_, {helpFile_, QString::number(context)});
}

}  // namespace orvanta
