// The floating button's docking geometry and what the settings file keeps of it.
#include "floatingplace.h"
#include "settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tavrin::records::DockedGeometry;
using tavrin::records::FloatingChoice;
using tavrin::records::FloatingPlace;
using tavrin::records::NearestEdge;
using tavrin::records::ReadFloatingPlace;
using tavrin::records::ScreenEdge;
using tavrin::records::ScreenLayoutKey;
using tavrin::records::WriteFloatingPlace;

// Registers ScreenEdge with Qt's meta-type system so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(ScreenEdge)

namespace {

// A single 1280 by 1024 screen at the origin; every row's rectangle is placed against it.
const QRect kScreen(0, 0, 1280, 1024);
// Pixels a button may stand from an edge and still count as at it: the left gap is the button's x
// minus the screen's left, so x = 24 docks and x = 25 does not.
constexpr int kReach = 24;

} // namespace

class TestFloatingPlace : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Settings written by the Write functions land in the temporary folder instead of the
        // user's own configuration.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.path()));
#if defined(Q_OS_WIN)
        // On Windows the INI-format user settings are sent to the same temporary folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path());
#endif
    }

    void nearestEdge_data() {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<ScreenEdge>("edge");
        QTest::newRow("middle") << QRect(600, 500, 64, 64) << ScreenEdge::None;
        QTest::newRow("just beyond reach") << QRect(25, 500, 64, 64) << ScreenEdge::None;
        QTest::newRow("at reach, left") << QRect(24, 500, 64, 64) << ScreenEdge::Left;
        // Gap to the right edge is 1280 - (1206 + 64) = 10, within reach.
        QTest::newRow("right") << QRect(1280 - 64 - 10, 500, 64, 64) << ScreenEdge::Right;
        // The button spans 1250 to 1314, past the screen's right end, and still docks Right.
        QTest::newRow("past the right edge") << QRect(1250, 500, 64, 64) << ScreenEdge::Right;
        QTest::newRow("top") << QRect(600, 3, 64, 64) << ScreenEdge::Top;
        // The bottom gap is 1024 - (960 + 64) = 0.
        QTest::newRow("bottom") << QRect(600, 1024 - 64, 64, 64) << ScreenEdge::Bottom;
        // In a corner the nearer edge wins.
        QTest::newRow("corner, nearer the top") << QRect(10, 2, 64, 64) << ScreenEdge::Top;
        // A left gap of 1 beats a top gap of 20; in the row above, a top gap of 2 beat a left gap
        // of 10.
        QTest::newRow("corner, nearer the left") << QRect(1, 20, 64, 64) << ScreenEdge::Left;
    }
    void nearestEdge() {
        QFETCH(QRect, button);
        QFETCH(ScreenEdge, edge);
        QCOMPARE(NearestEdge(button, kScreen, kReach), edge);
    }

    // Docked: a tab against its edge, as long as the button along it, never off the screen.
    void dockedGeometry_data() {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<ScreenEdge>("edge");
        QTest::addColumn<QRect>("tab");
        // The tab sits at the screen's left, 14 wide (the thickness passed below), and keeps the
        // button's y and height.
        QTest::newRow("left") << QRect(10, 300, 64, 64) << ScreenEdge::Left
                              << QRect(0, 300, 14, 64);
        // x is 1280 - 14.
        QTest::newRow("right") << QRect(1230, 300, 64, 64) << ScreenEdge::Right
                               << QRect(1266, 300, 14, 64);
        QTest::newRow("top") << QRect(500, -30, 64, 64) << ScreenEdge::Top << QRect(500, 0, 64, 14);
        // At x = 1250 the tab would pass 1280, so x is pulled back to 1280 - 64 = 1216; y is 1024
        // - 14 = 1010.
        QTest::newRow("bottom, past the corner")
            << QRect(1250, 1000, 64, 64) << ScreenEdge::Bottom << QRect(1216, 1010, 64, 14);
        // Undocked, the button keeps its size and is moved inside: x -20 becomes 0, y 990 becomes
        // 1024 - 64 = 960.
        QTest::newRow("undocked, partly off the screen")
            << QRect(-20, 990, 64, 64) << ScreenEdge::None << QRect(0, 960, 64, 64);
    }
    void dockedGeometry() {
        QFETCH(QRect, button);
        QFETCH(ScreenEdge, edge);
        QFETCH(QRect, tab);
        QCOMPARE(DockedGeometry(button, kScreen, edge, 14), tab);
    }

    // A second screen's area starts where the first ends.
    void dockedOnASecondScreen() {
        const QRect second(1280, 0, 1024, 768);
        // The gap is taken from the second screen's left, 1290 - 1280 = 10.
        QCOMPARE(NearestEdge(QRect(1290, 400, 64, 64), second, kReach), ScreenEdge::Left);
        QCOMPARE(DockedGeometry(QRect(1290, 400, 64, 64), second, ScreenEdge::Left, 14),
                 QRect(1280, 400, 14, 64));
    }

    void layoutKeyIgnoresOrder() {
        const QRect a(0, 0, 1280, 1024);
        const QRect b(1280, 0, 1024, 768);
        // The same set of screens gives the same key in any order; a different set gives a
        // different key.
        QCOMPARE(ScreenLayoutKey({a, b}), ScreenLayoutKey({b, a}));
        QVERIFY(ScreenLayoutKey({a, b}) != ScreenLayoutKey({a}));
    }

    // Each layout keeps its own place; one never kept gives nothing.
    void placeKeptPerLayout() {
        const QString one = ScreenLayoutKey({QRect(0, 0, 1280, 1024)});
        const QString two = ScreenLayoutKey({QRect(0, 0, 1280, 1024), QRect(1280, 0, 800, 600)});
        const FloatingPlace docked{{1200, 300}, 88, 50, ScreenEdge::Right};
        const FloatingPlace free{{-900, 40}, 48, 75, ScreenEdge::None};
        // A layout never written reads as an empty optional.
        QVERIFY(!ReadFloatingPlace(one));
        WriteFloatingPlace(one, docked);
        WriteFloatingPlace(two, free);
        QCOMPARE(ReadFloatingPlace(one), docked);
        QCOMPARE(ReadFloatingPlace(two), free);
    }

    // A hand-edited file: a size or opacity not offered is the default; no place without both
    // coordinates.
    void unreadableValues() {
        const QString layout = ScreenLayoutKey({QRect(0, 0, 640, 480)});
        WriteFloatingPlace(layout, {{10, 20}, 64, 100, ScreenEdge::None});
        {
            // The scope ends this QSettings, and its destructor writes the edits out before
            // ReadFloatingPlace opens the file again.
            const std::unique_ptr<QSettings> file = tavrin::records::OpenSettings();
            file->beginGroup(QStringLiteral("floating/") + layout);
            file->setValue(QStringLiteral("size"), 1000);
            file->setValue(QStringLiteral("opacity"), QStringLiteral("lots"));
            file->setValue(QStringLiteral("edge"), QStringLiteral("middle"));
        }
        const std::optional<FloatingPlace> read = ReadFloatingPlace(layout);
        QVERIFY(read);
        // The extra parentheses keep the braced initializer's commas from splitting QCOMPARE's
        // macro arguments.
        QCOMPARE(*read, (FloatingPlace{{10, 20}, 64, 100, ScreenEdge::None}));
    }

    void choicesRemembered() {
        using tavrin::records::ReadFloatingChoice;
        using tavrin::records::WriteFloatingChoice;
        // A choice never written reads as false.
        QVERIFY(!ReadFloatingChoice(FloatingChoice::Reveal));
        WriteFloatingChoice(FloatingChoice::Reveal, true);
        WriteFloatingChoice(FloatingChoice::Button, false);
        QVERIFY(ReadFloatingChoice(FloatingChoice::Reveal));
        QVERIFY(!ReadFloatingChoice(FloatingChoice::Button));
    }

private:
    // A member, so the settings folder lasts through every slot and is removed with the test
    // object.
    QTemporaryDir home_;
};

QTEST_GUILESS_MAIN(TestFloatingPlace)
#include "tst_floatingplace.moc"
