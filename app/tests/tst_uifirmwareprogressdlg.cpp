// The firmware upload dialog on a simulated two-channel device: channel 0
// uploads, channel 1 listens on the same bus. Checks the frames that reach
// the bus, the file checks, and that every way of ending an upload early
// leaves no thread running and nothing queued.
#include "canwritethread.h"
#include "controlcan.h"
#include "devcan.h"
#include "guitest.h"
#include "sendfixture.h"
#include "testhelpers.h"
#include "testwait.h"
#include "uifiledialog.h"
#include "uifirmwareprogressdlg.h"
#include "uimessage.h"
#include "ulbuffer.h"
#include "ulpipe.h"
#include "ulsendfirmwarethread.h"
#include "vcisim.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <vector>

namespace {

// Every simulator and device call in these tests uses this board type at device index 0. Channel 0
// uploads and Listener reads back what crossed the bus.
constexpr uint32_t Type = VCI_KELMO_USB2;
// The listening channel sits on the same simulated bus as channel 0, so it receives every frame
// channel 0 transmits. heard() drains it.
constexpr uint32_t Listener = 1;

// Keeps an upload on the bus long enough to end it half way.
uint32_t slowTransmit(uint32_t type, uint32_t index, uint32_t channel, VCI_CAN_OBJ *frames, uint32_t count)
{
    // Sleeping 1 ms before each real transmit stretches a 40000-byte upload. A test can then see
    // more than ten frames go out and still stop or end the dialog well before the image is done.
    QThread::usleep(1000);
    return VCI_Transmit(type, index, channel, frames, count);
}

// Builds a deterministic image in which byte i is (i * 13 + 5) & 0xFF. For example, i = 0 gives 5,
// i = 1 gives 18 and i = 20 gives 265 & 0xFF = 9. The same size always gives the same bytes, so
// firmwareUpload() can derive the expected frames from the same data.
QByteArray image(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char((i * 13 + 5) & 0xFF);
    return bytes;
}

using Frame = SendFixture::BusFrame;
using SendFixture::firmwareUpload;

// Declared ahead because heard() compares against it before its definition below.
uint64_t transmitted();

// Everything the listening channel has heard, once the bus has carried
// what channel 0 queued.
QVector<Frame> heard()
{
    // Bounds the wait to kWaitMs, so a bus that never catches up still returns what was heard.
    QElapsedTimer carrying;
    carrying.start();
    VCISIM_STATS listener{};
    // Polls every 5 ms until the listener has received as many frames as channel 0 transmitted.
    // qWait keeps the event loop running meanwhile. The loop stops at once if the stats query
    // fails.
    while (VCISIM_GetStats(Type, 0, Listener, &listener) == 1 && listener.received < transmitted()
           && carrying.elapsed() < kWaitMs)
        QTest::qWait(5);
    QVector<Frame> frames;
    VCI_CAN_OBJ buffer[256];
    uint32_t n = 0;
    // Drains the listener 256 frames at a time until a receive returns none, so every frame comes
    // back in arrival order.
    while ((n = VCI_Receive(Type, 0, Listener, buffer, 256, 0)) > 0) {
        for (uint32_t i = 0; i < n; ++i) {
            const VCI_CAN_OBJ &f = buffer[i];
            // A remote frame gets empty data whatever its DataLen says. A data frame keeps exactly
            // DataLen bytes, so stale bytes past the length never affect comparisons with
            // firmwareUpload().
            frames.append({f.ID, f.RemoteFlag != 0,
                           QByteArray(reinterpret_cast<const char *>(f.Data), f.RemoteFlag ? 0 : f.DataLen)});
        }
    }
    return frames;
}

// Reads channel 0's transmit count from the simulator. The zero-initialised stats make a failed
// query read as 0.
uint64_t transmitted()
{
    VCISIM_STATS stats{};
    VCISIM_GetStats(Type, 0, 0, &stats);
    return stats.transmitted;
}

} // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
// Lets QCOMPARE print a mismatched frame as hex id, kind and hex data; for example id 0x110 with
// bytes 01 02 prints "110 data 0102". The qstrdup copy is what QTest frees with delete[].
template <>
char *toString(const Frame &f)
{
    return qstrdup(QStringLiteral("%1 %2 %3")
                           .arg(f.id, 0, 16)
                           .arg(f.remote ? "remote" : "data")
                           .arg(QString::fromLatin1(f.data.toHex()))
                           .toLatin1());
}
} // namespace QTest
QT_END_NAMESPACE

class tst_UiFirmwareProgressDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void uploadsImage();
    void fileCheck_data();
    void fileCheck();
    void browse_data();
    void browse();
    void stopClosesUpload();
    void endedMidUpload_data();
    void endedMidUpload();
    void transmitFailure();

private:
    // Writes the bytes to a new file with a .bin suffix in the test's directory and returns its
    // path.
    QString write(const QByteArray &bytes) { return dir.write(bytes, QStringLiteral(".bin")); }
    static QPushButton *button(QDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    }
    // True while either the transmit thread or the firmware sending thread is still running. Both
    // are looked up as children of the dialog.
    static bool threadsRunning(QDialog &dialog)
    {
        return dialog.findChild<CanWriteThread *>()->isRunning()
               || dialog.findChild<UlSendFirmwareThread *>()->isRunning();
    }
    // Drives an upload the way a user does: types the path into the name field, then clicks Send.
    void startUpload(UiFirmwareProgressDlg &dialog, const QString &path);

    TestFiles dir;
    QList<UiMessage::Box> boxes;
    // The device's own transmit function, saved in init() so that cleanup() can undo tests that
    // swap in slowTransmit.
    VCI_TransmitFn realTransmit = nullptr;
};

void tst_UiFirmwareProgressDlg::startUpload(UiFirmwareProgressDlg &dialog, const QString &path)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("m_ctrlFilename"))->setText(path);
    button(dialog, "SendButton")->click();
}

void tst_UiFirmwareProgressDlg::init()
{
    QVERIFY(dir.isValid());
    // Resetting the simulator zeroes the stats and queues, so transmitted() and heard() count only
    // this test's frames.
    VCISIM_ResetAll();
    DevCan &device = DevCan::instance();
    // Saved before any test replaces it.
    realTransmit = device.pTransmit;
    QCOMPARE(device.openDevice(Type, 0, 0), 1u);
    // Both channels get the same configuration and are started, so the listener can hear channel
    // 0.
    for (uint32_t ch : {0u, Listener}) {
        VCI_INIT_CONFIG config{};
        config.MaskCode = 0xFFFFFFFF;
        config.FilterMode = 1;
        config.BTR1 = 0x1C; // 500 kbit/s
        QCOMPARE(device.initCAN(ch, &config), 1u);
        QCOMPARE(device.StartCAN(ch), 1u);
    }
    UlBuffer::instance(0).reset();
    boxes.clear();
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
}

void tst_UiFirmwareProgressDlg::cleanup()
{
    UiMessage::setHandler({});
    UiFileDialog::setHandler({});
    // Restored before the device closes, so the next test starts with the real transmit path.
    DevCan::instance().pTransmit = realTransmit;
    DevCan::instance().closeDevice();
    // A unit left by an upload that failed or was cut short would otherwise reach the next test.
    UlPipe::instance(0).clear();
}

// A whole upload, started while the pipe still holds a unit that a failed
// upload left behind: the bus gets exactly this image's frames, and none
// of them enter the channel's frame list.
void tst_UiFirmwareProgressDlg::uploadsImage()
{
    // A unit with id 0x111 left in channel 0's pipe. The exact comparison of heard() with the
    // image's frames below requires the new upload to drop it.
    CanObj stale;
    stale.ID = 0x111;
    stale.DataLen = 8;
    CanData leftover;
    leftover.push(stale);
    UlPipe::instance(0).push(leftover);

    const QByteArray file = image(1000);
    UiFirmwareProgressDlg dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Firmware"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    dialog.show();
    startUpload(dialog, write(file));
    // Send is disabled as soon as it is clicked and only comes back when the upload has ended.
    QVERIFY(!button(dialog, "SendButton")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button(dialog, "SendButton")->isEnabled(), kWaitMs);
    const QVector<Frame> want = firmwareUpload(file);
    // Waits until channel 0 has sent exactly as many frames as the expected upload, then compares
    // them one by one.
    QTRY_COMPARE_WITH_TIMEOUT(transmitted(), uint64_t(want.size()), kWaitMs);
    QCOMPARE(heard(), want);
    QCOMPARE(dialog.findChild<QProgressBar *>()->value(), 100);
    QCOMPARE(UlBuffer::instance(0).count(), 0);
    QVERIFY(boxes.isEmpty());
    // The transmit thread stays for the next upload until the dialog closes.
    QVERIFY(dialog.findChild<CanWriteThread *>()->isRunning());
    dialog.close();
    // Checked right after close() with no wait: closing ends both threads before it returns.
    QVERIFY(!threadsRunning(dialog));
}

void tst_UiFirmwareProgressDlg::fileCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("no name") << QString() << QStringLiteral("Cannot read file,No file name specified.");
    const QString missing = dir.filePath(QStringLiteral("missing.bin"));
    QTest::newRow("missing file") << missing
                                  << QStringLiteral("Cannot read file %1,\nNo such file or directory").arg(missing);
}

void tst_UiFirmwareProgressDlg::fileCheck()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    UiFirmwareProgressDlg dialog;
    dialog.show();
    // The file check runs inside the click. Exactly one warning has been shown before any thread
    // could start, and Send stays usable.
    startUpload(dialog, path);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QStringLiteral("Warning"));
    QCOMPARE(boxes[0].text, text);
    QVERIFY(!threadsRunning(dialog));
    QVERIFY(button(dialog, "SendButton")->isEnabled());
}

void tst_UiFirmwareProgressDlg::browse_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    QTest::newRow("chosen") << QStringLiteral("/tmp/image.bin") << QStringLiteral("/tmp/image.bin");
    // The handler answers with an empty string, and the field keeps the earlier name.
    QTest::newRow("cancelled") << QString() << QStringLiteral("/earlier.bin");
}

void tst_UiFirmwareProgressDlg::browse()
{
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    QList<UiFileDialog::Request> requests;
    // Records every request and answers with the row's choice, which is captured by reference.
    UiFileDialog::setHandler([&](const UiFileDialog::Request &request) {
        requests << request;
        return chosen;
    });
    UiFirmwareProgressDlg dialog;
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("m_ctrlFilename"));
    name->setText(QStringLiteral("/earlier.bin"));
    button(dialog, "BrowseButton")->click();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].mode, UiFileDialog::Open);
    QCOMPARE(requests[0].caption, QStringLiteral("Open"));
    QCOMPARE(requests[0].filter, QStringLiteral("Bin File(*.bin)"));
    QCOMPARE(name->text(), shown);
}

// Stop ends the image early; what is queued still goes out and the upload
// is closed with the end, digest and finish frames.
void tst_UiFirmwareProgressDlg::stopClosesUpload()
{
    DevCan::instance().pTransmit = &slowTransmit;
    const QByteArray file = image(40000);
    UiFirmwareProgressDlg dialog;
    dialog.show();
    startUpload(dialog, write(file));
    // Waits until more than ten frames have gone out, so Stop lands in the middle of the image.
    QTRY_VERIFY_WITH_TIMEOUT(transmitted() > 10, kWaitMs);
    QVERIFY(!button(dialog, "SendButton")->isEnabled());
    button(dialog, "StopButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(button(dialog, "SendButton")->isEnabled(), kWaitMs);
    QVector<Frame> bus;
    // Each call of heard() drains the listener, so the frames pile up in bus across retries. The
    // retry stops once the newest frame has id 0x114.
    QTRY_VERIFY_WITH_TIMEOUT((bus += heard(), !bus.isEmpty() && bus.last().id == 0x114u), kWaitMs);
    const QVector<Frame> whole = firmwareUpload(file);
    QVERIFY(bus.size() < whole.size());
    QCOMPARE(bus.first(), whole.first());
    // Skips the first frame, which is compared just above, and the last five. With 40 frames
    // heard, frames 1 to 34 must equal the same positions of the whole upload: what went out is an
    // unchanged prefix of the image.
    QCOMPARE(bus.mid(1, bus.size() - 6), whole.mid(1, bus.size() - 6));
    // End, the digest of the whole image, finish.
    QCOMPARE(bus.mid(bus.size() - 5), whole.mid(whole.size() - 5));
    // The bar did not reach 100, since the image was not sent whole.
    QVERIFY(dialog.findChild<QProgressBar *>()->value() < 100);
}

void tst_UiFirmwareProgressDlg::endedMidUpload_data()
{
    QTest::addColumn<int>("how");
    // The value picks how the dialog ends: 0 calls close(), 1 presses Escape, 2 destroys the
    // dialog.
    QTest::newRow("close button") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("dialog destroyed") << 2;
}

// However the dialog ends during an upload, both threads have ended when
// it returns, the pipe is empty and nothing more reaches the bus.
void tst_UiFirmwareProgressDlg::endedMidUpload()
{
    QFETCH(int, how);
    DevCan::instance().pTransmit = &slowTransmit;
    // Held by unique_ptr so that the "dialog destroyed" row can delete it mid-upload with reset().
    auto dialog = std::make_unique<UiFirmwareProgressDlg>();
    dialog->show();
    startUpload(*dialog, write(image(40000)));
    QTRY_VERIFY_WITH_TIMEOUT(transmitted() > 10, kWaitMs);
    if (how == 0) {
        dialog->close();
    } else if (how == 1) {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    } else {
        dialog.reset();
    }
    // After reset() there is no dialog left to check; only the close and Escape rows look at
    // visibility and threads.
    if (dialog) {
        QVERIFY(!dialog->isVisible());
        QVERIFY(!threadsRunning(*dialog));
    }
    QVERIFY(UlPipe::instance(0).isEmpty());
    // The count stays unchanged 30 ms later, so no queued frame leaks out after the dialog has
    // ended.
    const uint64_t sent = transmitted();
    QTest::qWait(30);
    QCOMPARE(transmitted(), sent);
    const QVector<Frame> bus = heard();
    // Unlike Stop, whose last frame has id 0x114, an ended dialog leaves the bus starting at 0x110
    // and ending on 0x111.
    QCOMPARE(bus.first().id, 0x110u);
    QVERIFY(bus.last().id == 0x111u);
    QVERIFY(boxes.isEmpty());
}

// A device that refuses the frames: "Send failed.", both threads end and
// the pipe is emptied; the next upload starts afresh and goes out whole.
void tst_UiFirmwareProgressDlg::transmitFailure()
{
    // A limit of 0 makes the simulated channel 0 refuse every frame, so the very first transmit
    // fails.
    QCOMPARE(VCISIM_SetTransmitLimit(Type, 0, 0, 0), 1u);
    UiFirmwareProgressDlg dialog;
    dialog.show();
    startUpload(dialog, write(image(40000)));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, kWaitMs);
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].text, QStringLiteral("Send failed."));
    QVERIFY(!threadsRunning(dialog));
    QVERIFY(UlPipe::instance(0).isEmpty());
    QVERIFY(button(dialog, "SendButton")->isEnabled());
    QCOMPARE(transmitted(), uint64_t(0));

    // A limit of -1 lifts the restriction. The same dialog then has to send a second image whole.
    QCOMPARE(VCISIM_SetTransmitLimit(Type, 0, 0, -1), 1u);
    const QByteArray file = image(100);
    startUpload(dialog, write(file));
    QTRY_VERIFY_WITH_TIMEOUT(button(dialog, "SendButton")->isEnabled(), kWaitMs);
    const QVector<Frame> want = firmwareUpload(file);
    QTRY_COMPARE_WITH_TIMEOUT(transmitted(), uint64_t(want.size()), kWaitMs);
    QCOMPARE(heard(), want);
    // Still only the first upload's box; the good upload adds none.
    QCOMPARE(boxes.size(), 1);
}

MEROVAST_GUI_TEST_MAIN(tst_UiFirmwareProgressDlg)
#include "tst_uifirmwareprogressdlg.moc"
