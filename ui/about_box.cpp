#include "ui/about_box.h"

#include <QApplication>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include "ui/screen_centre.h"

#include "app/version.h"

namespace {

// The box's design, in pixels of its client area.
constexpr QSize kClientSize(380, 170);
constexpr QRect kPanelRect(8, 8, 363, 116);
constexpr QRect kProgramIconRect(8, 8, 96, 96);  // in the panel
constexpr QRect kOKButtonRect(152, 136, 75, 25);
constexpr QSize kBackgroundSize(363, 116);

// The word-wrapped labels keep their width and grow downwards; each ends
// 8 pixels short of the panel's right edge.
constexpr int kCopyright2Width = 363 - 8 - 120;
constexpr int kCommentsWidth = 363 - 8 - 112;

// Renders a picture of the resources at a logical size, in as many device
// pixels as the screen has, so it stays crisp on high-DPI screens.
QPixmap RenderPicture(const QString& path, QSize logicalSize, qreal dpr) {
    QImageReader reader(path);
    reader.setScaledSize(logicalSize * dpr);
    QImage image = reader.read();
    image.setDevicePixelRatio(dpr);
    return QPixmap::fromImage(image);
}

// A label that sizes itself to its text; with a wrap width it keeps that
// width and takes the height its wrapped lines need.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QPoint pos, int wrapWidth = 0) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(pos);
    if (wrapWidth > 0) {
        label->setWordWrap(true);
        label->resize(wrapWidth, label->heightForWidth(wrapWidth));
    } else {
        label->adjustSize();
    }
    return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About"));
    setFixedSize(kClientSize);

    // The system's sans-serif interface font at 8 points; the labels' places
    // are laid out for that size.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    const qreal dpr = devicePixelRatio();

    // Etched frame: the outer bevel lowered, the inner one raised.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setGeometry(kPanelRect);

    // Created first, so it lies behind everything else in the panel.
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(RenderPicture(QStringLiteral(":/icons/about_background.svg"), kBackgroundSize, dpr));
    Image1->setGeometry(Panel1->contentsRect());

    // The program's picture is drawn on a 128-pixel grid and stretched to the
    // control; rendering the vector picture at the control's size is that
    // stretch without the blur of scaling a bitmap.
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setGeometry(kProgramIconRect);
    ProgramIcon->setPixmap(RenderPicture(QStringLiteral(":/icons/velinto.svg"), kProgramIconRect.size(), dpr));

    ProductName = MakeLabel(Panel1, "ProductName", tr("Velinto"), {112, 8});
    Version = MakeLabel(Panel1, "Version", tr("Version %1").arg(QStringLiteral(VELINTO_VERSION)), {112, 24});
    Copyright = MakeLabel(Panel1, "Copyright", tr("Copyright \u00A9 2026 the Velinto developers"), {112, 48});
    Copyright2 = MakeLabel(Panel1, "Copyright2", tr("PHP is \u00A9 the PHP Group."), {120, 64}, kCopyright2Width);
    Comments = MakeLabel(Panel1, "Comments",
                         tr("Provided as is, without warranty of any kind. "
                            "The pictures you draw are yours."),
                         {112, 88}, kCommentsWidth);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(kOKButtonRect);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // No cancel button, so Esc has nothing to press: swallow it before the
    // dialog's own handling would reject. The close box still closes.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The panel is anchored to all four edges, the button to the bottom only
    // (so it keeps its place relative to the centre).
    const int dw = width() - kClientSize.width();
    const int dh = height() - kClientSize.height();
    Panel1->setGeometry(kPanelRect.adjusted(0, 0, dw, dh));
    Image1->setGeometry(Panel1->contentsRect());
    OKButton->move(kOKButtonRect.left() + dw / 2, kOKButtonRect.top() + dh);
}

void ShowAboutBox() {
    // Owned by the application, modal over the window that asked for it. The
    // guard notices if that window takes the box with it while it is open.
    QWidget* owner = QApplication::activeWindow();
    QPointer<TAboutBox> box = new TAboutBox(owner);

    CentreOnScreen(box, owner);

    box->exec();
    delete box.data();
}
