// The progress dialog of a buffer save: what it reports when the save is
// complete, cancelled with Escape (it stays until the thread has ended)
// or failed.
#include "guitest.h"
#include "recordreadback.h"
#include "savethread.h"
#include "testwait.h"
#include "uimessage.h"
#include "uisaveprogressdlg.h"
#include "ulbuffer.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>


namespace {

constexpr int kChannel = 0;

void fillBuffer(int n)
{
    UlBuffer &buffer = UlBuffer::instance(kChannel);
    for (int i = 0; i < n; ++i) {
        VCI_CAN_OBJ f{};
        f.ID = uint32_t(i);
        f.DeviceTime = 1;
        f.DataLen = 8;
        buffer.addFrame(&f, 1, false);
    }
}

} // namespace

class tst_UiSaveProgressDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void form();
    void reportsTheOutcome_data();
    void reportsTheOutcome();
    void escapeCancelsAndWaitsForTheThread();

private:
    QTemporaryDir dir;
    QList<UiMessage::Box> boxes;
};

void tst_UiSaveProgressDlg::init()
{
    // Each test starts from an empty buffer, so the progress maximum equals exactly what
    // fillBuffer adds. Without the reset, the 5000 frames of the Escape test would follow the 2000
    // added earlier.
    UlBuffer::instance(kChannel).reset();
    boxes.clear();
    // The handler records each box instead of showing it and answers Ok, so exec() never blocks on
    // a message.
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
}

void tst_UiSaveProgressDlg::cleanup()
{
    // The empty handler drops the lambda that captures this before the next test installs its own.
    UiMessage::setHandler({});
}

void tst_UiSaveProgressDlg::form()
{
    UiSaveProgressDlg dialog(nullptr, kChannel, dir.filePath(QStringLiteral("form.can")));
    QCOMPARE(dialog.objectName(), QStringLiteral("UiSaveProgressDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Saving"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("Cancel"));
}

void tst_UiSaveProgressDlg::reportsTheOutcome_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text"); // its start; %1: the file
    QTest::newRow("complete") << "done.csv" << "Hint" << "Save successfully";
    // Then the system's text for the error.
    QTest::newRow("disk full") << "full.csv" << "Warning" << "Cannot write file %1,\n";
}

void tst_UiSaveProgressDlg::reportsTheOutcome()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const QString path = dir.filePath(name);
    // The "full" row writes through a symlink to /dev/full, where every write fails with "no space
    // left". Machines without that device skip the row.
    if (name.startsWith(QLatin1String("full"))) {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    }
    fillBuffer(2000);
    UiSaveProgressDlg dialog(nullptr, kChannel, path);
    auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // The maximum is the number of buffered frames: 2000 here.
    QCOMPARE(bar->maximum(), 2000);
    // Failure also ends in Accepted; only the recorded box tells the two outcomes apart.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, title);
    QCOMPARE(boxes.first().parent, &dialog);
    if (title == QLatin1String("Hint")) {
        QCOMPARE(boxes.first().text, text);
        QCOMPARE(bar->value(), 2000);
    } else {
        // Once %1 becomes the path, the box text must start with it and be longer, because the
        // system's error text follows.
        text = text.arg(path);
        QVERIFY2(boxes.first().text.startsWith(text) && boxes.first().text.size() > text.size(),
                 qPrintable(boxes.first().text));
    }
}

void tst_UiSaveProgressDlg::escapeCancelsAndWaitsForTheThread()
{
    // A pipe nobody reads for now as target: the save cannot end before
    // the test reads, far more rows than the pipe holds.
    const QString path = dir.filePath(QStringLiteral("pipe.csv"));
    PipeReader pipe(path);
    QVERIFY(pipe.isOpen());
    constexpr int kFrames = 5000;
    fillBuffer(kFrames);
    UiSaveProgressDlg dialog(nullptr, kChannel, path);

    bool openAfterEscape = false;
    // A zero timer fires only inside exec()'s event loop, so Escape reaches a dialog that is
    // already shown.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Right after Escape, the dialog is still visible and no box has come, because the thread
        // is blocked on the unread pipe.
        openAfterEscape = dialog.isVisible() && boxes.isEmpty();
        // Reading at full pace unblocks the write, so the thread can see the cancel and end.
        pipe.setPace(PipeReader::Full);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(openAfterEscape);
    QCOMPARE(dialog.thread()->result(), saveThread::Cancelled);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Save cancelled"));
    // The header, the rows written before Escape and the one in hand.
    const int lines = int(pipe.readToEnd(kWaitMs).count('\n'));
    // A lower bound of 2 means the header and at least one row. An upper bound below 5001, which
    // is the header plus all 5000 rows, proves the save stopped early.
    QVERIFY2(lines >= 2 && lines < 1 + kFrames, qPrintable(QString::number(lines)));
}

MEROVAST_GUI_TEST_MAIN(tst_UiSaveProgressDlg)
#include "tst_uisaveprogressdlg.moc"
