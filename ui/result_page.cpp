#include "ui/result_page.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <vector>

#include "ui/picture_pane.h"
#include "ui/target_view.h"

TResultPage::TResultPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabResult");
    // The page is shown only while the editor is not: the zoom keys work
    // wherever the focus is.
    pane_ = new TPicturePane(TPicturePane::Keys::WholeWindow, this);
    pane_->ScrollArea()->setObjectName("ScbMain");
    pane_->View()->setObjectName("ImgResult");
    panes_ = new QVBoxLayout(this);
    panes_->setContentsMargins(0, 0, 0, 0);
    panes_->setSpacing(0);
    panes_->addWidget(pane_);
    targetView_ = new TTargetView;
    targetView_->hide();
    panes_->addWidget(targetView_);  // in the picture pane's place while shown
}

void TResultPage::ShowPicture(const QImage& picture) {
    ShowTarget(QImage());
    pane_->ShowPicture(picture);
}

void TResultPage::ShowRunPicture(velinto::DecodedPicture picture) {
    pane_->ResetZoom();
    ShowPicture(ImageOf(std::move(picture)));
}

void TResultPage::ShowTarget(const QImage& target) {
    if (!target.isNull()) targetView_->Show(pane_->Picture(), target);
    targetView_->setVisible(!target.isNull());
    pane_->setVisible(target.isNull());
}

void TResultPage::Clear() {
    pane_->Clear();
}

const QImage& TResultPage::CurrentPicture() const {
    return pane_->Picture();
}

QWidget* TResultPage::PictureWidget() const {
    return pane_->View();
}

QImage ImageOf(velinto::DecodedPicture picture) {
    // A QImage of no size takes no rows, and would never free them.
    if (picture.width == 0 || picture.height == 0) return QImage();
    auto* rows = new std::vector<unsigned char>(std::move(picture.rgba));
    return QImage(
        rows->data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
        static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGBA8888,
        [](void* data) { delete static_cast<std::vector<unsigned char>*>(data); }, rows);
}
