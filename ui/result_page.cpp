#include "ui/result_page.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <vector>

TResultPage::TResultPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabResult");
    ScbMain = new QScrollArea(this);
    ScbMain->setObjectName("ScbMain");
    ScbMain->setFrameShape(QFrame::NoFrame);
    ScbMain->setWidgetResizable(false);
    ScbMain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImgResult = new QLabel;
    ImgResult->setObjectName("ImgResult");
    ImgResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScbMain->setWidget(ImgResult);
    panes_ = new QVBoxLayout(this);
    panes_->setContentsMargins(0, 0, 0, 0);
    panes_->addWidget(ScbMain);
}

void TResultPage::ShowPicture(const QImage& picture) {
    picture_ = picture;
    ImgResult->setPixmap(QPixmap::fromImage(picture));
    ImgResult->resize(ImgResult->pixmap().size());
}

QImage TResultPage::ImageOf(velinto::DecodedPicture picture) {
    auto* rows = new std::vector<unsigned char>(std::move(picture.rgba));
    return QImage(
        rows->data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
        static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGBA8888,
        [](void* data) { delete static_cast<std::vector<unsigned char>*>(data); }, rows);
}

void TResultPage::ShowPicture(velinto::DecodedPicture picture) {
    ShowPicture(ImageOf(std::move(picture)));
}

void TResultPage::Clear() {
    picture_ = QImage();
    ImgResult->clear();
    ImgResult->resize(0, 0);
}

QWidget* TResultPage::PictureWidget() const {
    return ImgResult;
}
