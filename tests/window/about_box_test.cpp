// The About box under the offscreen platform: its layout, texts and
// pictures, which keys close it, and its life from ShowAboutBox to its end.
// Every box is put up by the real ShowAboutBox and answered by a scripted
// responder that acts on the modal dialog from inside its event loop.

#include "ui/about_box.h"

#include <gtest/gtest.h>

#include "window_fixture.h"

#include <QApplication>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>

using velinto::test::Action;

namespace {

template <typename T>
T* Child(QWidget& box, const char* name) {
    T* child = box.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The widget that receives the keyboard while the box is active.
QWidget* KeyTarget(TAboutBox& box) {
    return box.focusWidget() ? box.focusWidget() : &box;
}

// Puts the box up through `show` (ShowAboutBox unless told otherwise) with
// `act` as the user. The responder fails the test when the box never comes,
// and closes it, failing the test, should `act` leave it open.
void ShowAndRespond(const std::function<void(TAboutBox&)>& act, const std::function<void()>& show = ShowAboutBox) {
    velinto::test::DialogResponder responder(std::chrono::seconds(5));
    responder.then([&](QWidget* dialog) {
        auto* box = qobject_cast<TAboutBox*>(dialog);
        ASSERT_NE(box, nullptr) << "not the About box: " << dialog->metaObject()->className();
        act(*box);
    });
    show();
}

void PressOK(TAboutBox& box) {
    box.findChild<QPushButton*>("OKButton")->click();
}

}  // namespace

TEST(AboutBox, DialogIsFixedSizeWithCloseBoxOnly) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.size(), QSize(380, 170));
    EXPECT_EQ(box.minimumSize(), QSize(380, 170));
    EXPECT_EQ(box.maximumSize(), QSize(380, 170));
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
}

TEST(AboutBox, EveryNoticeIsWholeAndReadableInsideThePanel) {
    TAboutBox box;
    auto* panel = Child<QFrame>(box, "Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), &box);
    EXPECT_EQ(panel->frameShape(), QFrame::Box);  // etched: lowered outside, raised inside
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);

    struct LabelCase {
        const char* name;
        const char* text;  // nullptr: a notice of our own words, only checked for presence
        bool wraps;
    };
    const LabelCase labels[] = {
        {"ProductName", "Velinto", false}, {"Version", "Version 1.10", false}, {"Copyright", nullptr, false},
        {"Copyright2", nullptr, true},     {"Comments", nullptr, true},
    };
    const QRect inside = panel->contentsRect();
    const QRect icon = Child<QLabel>(box, "ProgramIcon")->geometry();
    QList<QRect> placed;
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.name);
        auto* label = Child<QLabel>(box, c.name);  // a missing one is reported
        if (!label) continue;
        EXPECT_EQ(label->parentWidget(), panel);
        if (c.text)
            EXPECT_EQ(label->text(), c.text);
        else
            EXPECT_FALSE(label->text().trimmed().isEmpty());
        EXPECT_EQ(label->wordWrap(), c.wraps);
        // The whole text shows: a wrapped label is as high as its lines, any
        // other as large as its text.
        if (c.wraps)
            EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
        else
            EXPECT_EQ(label->size(), label->sizeHint());
        // Inside the panel's bevels, beside the program's picture, clear of the other notices.
        const QRect at = label->geometry();
        EXPECT_TRUE(inside.contains(at)) << at.right() << "," << at.bottom();
        EXPECT_FALSE(at.intersects(icon));
        for (const QRect& other : placed) EXPECT_FALSE(at.intersects(other));
        placed << at;
    }
    EXPECT_TRUE(Child<QLabel>(box, "Copyright")->text().contains("Copyright"));

    auto* ok = Child<QPushButton>(box, "OKButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->parentWidget(), &box);
    EXPECT_GT(ok->geometry().top(), panel->geometry().bottom());  // below the panel, inside the box
    EXPECT_TRUE(box.rect().contains(ok->geometry()));
    EXPECT_LE(std::abs(ok->geometry().center().x() - box.rect().center().x()), 2);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(box.focusWidget(), ok);
}

TEST(AboutBox, PicturesAreDrawnBehindAndBesideTheText) {
    TAboutBox box;
    auto* panel = Child<QFrame>(box, "Panel1");
    auto* background = Child<QLabel>(box, "Image1");
    auto* icon = Child<QLabel>(box, "ProgramIcon");
    ASSERT_TRUE(panel && background && icon);

    // The background fills the panel inside its bevels and shows its picture
    // at its own size from the top left.
    EXPECT_EQ(background->parentWidget(), panel);
    EXPECT_EQ(background->geometry(), panel->contentsRect());
    EXPECT_EQ(background->pixmap().deviceIndependentSize(), QSizeF(363, 116));
    EXPECT_EQ(background->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_FALSE(background->hasScaledContents());
    // It lies behind the text: the label, not the picture, is found there.
    for (const char* name : {"ProductName", "Comments"}) {
        auto* label = Child<QLabel>(box, name);
        EXPECT_EQ(panel->childAt(label->geometry().center()), label) << name;
    }

    EXPECT_EQ(icon->parentWidget(), panel);
    EXPECT_TRUE(panel->contentsRect().contains(icon->geometry()));
    EXPECT_EQ(icon->width(), icon->height());
    EXPECT_TRUE(icon->hasScaledContents());
    const QImage shown = icon->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 2)), 255);
}

// Every picture of the resources loads through the SVG plugin at its design
// size and at twice that (a high-DPI screen), and draws something.
TEST(Pictures, EveryPictureOfTheResourcesRenders) {
    struct PictureCase {
        const char* name;
        QSize size;
    };
    const PictureCase pictures[] = {
        {"new", {16, 16}},  {"open", {16, 16}},   {"save", {16, 16}},      {"saveas", {16, 16}},
        {"run", {16, 16}},  {"stop", {16, 16}},   {"spare6", {16, 16}},    {"spare7", {16, 16}},
        {"exit", {16, 16}}, {"spare9", {16, 16}}, {"velinto", {128, 128}}, {"about_background", {363, 116}},
    };
    for (const PictureCase& c : pictures) {
        const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(c.name));
        SCOPED_TRACE(path.toStdString());
        QImageReader natural(path);
        EXPECT_EQ(natural.size(), c.size);
        for (int scale : {1, 2}) {
            QImageReader reader(path);
            reader.setScaledSize(c.size * scale);
            const QImage image = reader.read();
            EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(image.size(), c.size * scale);
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
            EXPECT_GT(opaque, 0) << "an empty picture at scale " << scale;
        }
    }
}

// Enter, Space on the button, a click on OK and the close box all close
// the box; Esc leaves it open.
TEST(AboutBox, ClosesOnOKAndCloseBoxButNotOnEsc) {
    struct CloseCase {
        const char* how;
        std::function<void(TAboutBox&)> act;
        bool closes;
    };
    const CloseCase cases[] = {
        {"Enter", [](TAboutBox& b) { QTest::keyClick(KeyTarget(b), Qt::Key_Enter); }, true},
        {"Return", [](TAboutBox& b) { QTest::keyClick(KeyTarget(b), Qt::Key_Return); }, true},
        {"Space", [](TAboutBox& b) { QTest::keyClick(KeyTarget(b), Qt::Key_Space); }, true},
        {"click OK", [](TAboutBox& b) { QTest::mouseClick(b.findChild<QPushButton*>("OKButton"), Qt::LeftButton); },
         true},
        {"close box", [](TAboutBox& b) { b.windowHandle()->close(); }, true},
        {"Esc", [](TAboutBox& b) { QTest::keyClick(KeyTarget(b), Qt::Key_Escape); }, false},
        {"Esc sent to the box", [](TAboutBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.how);
        bool stillOpen = false;
        ShowAndRespond([&](TAboutBox& box) {
            EXPECT_EQ(KeyTarget(box), box.findChild<QPushButton*>("OKButton"));
            c.act(box);
            QCoreApplication::processEvents();
            stillOpen = box.isVisible();
            if (stillOpen) PressOK(box);
        });
        EXPECT_EQ(stillOpen, !c.closes);
    }
}

// The box is modal over the window that asked for it, centred on the
// screen, and gone once it has closed; the next request builds a new one.
TEST(AboutBox, EachRequestShowsAFreshModalBoxThatIsThenDestroyed) {
    QMainWindow owner;
    owner.setGeometry(40, 40, 500, 300);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));

    QPointer<TAboutBox> first;
    ShowAndRespond([&](TAboutBox& box) {
        first = &box;
        EXPECT_EQ(box.parentWidget(), &owner);
        EXPECT_TRUE(box.isModal());
        EXPECT_TRUE(box.isVisible());
        const QRect screen = owner.screen()->availableGeometry();
        const QPoint offset = box.geometry().center() - screen.center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        box.setProperty("answered", true);
        PressOK(box);
    });
    EXPECT_TRUE(first.isNull()) << "the box outlived its closing";
    EXPECT_TRUE(owner.findChildren<TAboutBox*>().isEmpty());

    ShowAndRespond([&](TAboutBox& box) {
        EXPECT_FALSE(box.property("answered").isValid()) << "the closed box came back";
        EXPECT_EQ(box.findChild<QLabel*>("Version")->text(), "Version 1.10");
        PressOK(box);
    });
}

// Through the real window: Help > About, in the editing mode and while a
// script runs.
class AboutFromTheWindow : public velinto::test::WindowTest {
protected:
    void ShowFromWindow(const std::function<void(TAboutBox&)>& act) {
        ShowAndRespond(act, [this] { Action(*window, "HelpAbout1")->trigger(); });
    }
};

TEST_F(AboutFromTheWindow, HelpAboutShowsAFreshModalBoxOverTheWindow) {
    QPointer<TAboutBox> first;
    ShowFromWindow([&](TAboutBox& box) {
        first = &box;
        EXPECT_EQ(box.parentWidget(), window.get());
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        box.setProperty("answered", true);
        PressOK(box);
    });
    EXPECT_TRUE(first.isNull()) << "the box outlived its closing";
    EXPECT_TRUE(window->findChildren<TAboutBox*>().isEmpty());
    EXPECT_FALSE(window->running());

    ShowFromWindow([&](TAboutBox& box) {
        EXPECT_FALSE(box.property("answered").isValid()) << "the closed box came back";
        PressOK(box);
    });
}

TEST_F(AboutFromTheWindow, OpensWhileAScriptRuns) {
    // An interpreter that runs until it is stopped keeps the window in the
    // running mode for as long as the test needs.
    namespace fs = std::filesystem;
    const fs::path php = install->root / "php";
    fs::remove(php);
    fs::create_directory(php);
    std::ofstream(php / "php") << "#!/bin/sh\nexec sleep 60\n";
    fs::permissions(php / "php", fs::perms::owner_all);

    bool sawRunning = false;
    bool stillRunningAfterAbout = false;
    QTimer::singleShot(0, window.get(), [&] {  // due inside the run's wait
        sawRunning = window->running();
        ShowFromWindow([&](TAboutBox& box) {
            EXPECT_TRUE(window->running());
            EXPECT_EQ(box.parentWidget(), window.get());
            // Esc is also Stop's key in the main window; in the box it does nothing.
            QTest::keyClick(KeyTarget(box), Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_TRUE(box.isVisible());
            EXPECT_TRUE(window->running()) << "Esc in the About box stopped the run";
            PressOK(box);
        });
        stillRunningAfterAbout = window->running();
        Action(*window, "RunStop1")->trigger();
    });
    // Should the About box never come, the run still ends.
    QTimer::singleShot(10000, window.get(), [&] { Action(*window, "RunStop1")->trigger(); });
    Action(*window, "RunRun1")->trigger();  // returns when the run has been stopped

    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(stillRunningAfterAbout) << "closing the About box ended the run";
    EXPECT_FALSE(window->running());
}
