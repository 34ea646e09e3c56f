// What the user is told of frames that real-time recordings did not write:
// the queue's bound dropped them while the medium lagged, or Cancel in the
// finishing box left them out. Each told as what it is, one Cancel in one
// box, and a box of many files that keeps every file's own name and stays
// on screen.
#include "applicationfamily.h"
#include "canrealtimesavethread.h"
#include "chinesecatalogue.h"
#include "guitest.h"
#include "recordreadback.h"
#include "testwait.h"
#include "uifinishrecordingdlg.h"
#include "uimdichildcangen.h"
#include "uimessage.h"
#include "uifiledialog.h"
#include "uiprogram.h"
#include "ulbuffer.h"
#include "ulglobalset.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Loss = CanRealTimeSaveThread::Loss;
Q_DECLARE_METATYPE(Loss)

class tst_UiFinishRecordingDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void oneLossInFull_data();
    void oneLossInFull();
    void manyLossesStayOnScreen_data();
    void manyLossesStayOnScreen();
    void cancelToldOnceAsCancel_data();
    void cancelToldOnceAsCancel();

private:
    QTemporaryDir dir;
    QList<UiMessage::Box> boxes;
    QString answer;  // the file dialog's
};

void tst_UiFinishRecordingDlg::initTestCase()
{
    UiProgram::prepareProcess();
}

void tst_UiFinishRecordingDlg::init()
{
    for (int ch = 0; ch < UlGlobalSet::Channels; ++ch) {
        UlGlobalSet::instance().channel[ch].realTimeSave = false;
        UlBuffer::instance(ch).reset();
    }
    boxes.clear();
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
    UiFileDialog::setHandler([this](const UiFileDialog::Request &) { return answer; });
}

void tst_UiFinishRecordingDlg::cleanup()
{
    UiMessage::setHandler({});
    UiFileDialog::setHandler({});
}

void tst_UiFinishRecordingDlg::oneLossInFull_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::addColumn<QString>("text");
    const QString file = QStringLiteral("/data/rec/a.asc");
    QTest::newRow("dropped, the recording goes on")
            << Loss{file, 12, Loss::Recording}
            << "Saving in real time cannot keep up with the bus: 12 frames were not written to /data/rec/a.asc. "
               "The recording goes on.";
    QTest::newRow("dropped, the recording ends")
            << Loss{file, 12, Loss::Finishing}
            << "Saving in real time cannot keep up with the bus: 12 frames were not written to /data/rec/a.asc.";
    QTest::newRow("dropped in all")
            << Loss{file, 40, Loss::Whole}
            << "40 frames were not written to /data/rec/a.asc: saving in real time could not keep up with the bus.";
    QTest::newRow("left out by Cancel") << Loss{file, 666, Loss::Whole, 666}
                                        << "666 frames were not written to /data/rec/a.asc: Cancel left them out.";
    QTest::newRow("both ways") << Loss{file, 700, Loss::Whole, 666}
                               << "700 frames were not written to /data/rec/a.asc: saving in real time could not "
                                  "keep up with the bus for 34 of them, and Cancel left out 666.";
    // The name is put in as it is, not read as a place marker.
    QTest::newRow("a name with a marker") << Loss{QStringLiteral("/data/%3%4.csv"), 700, Loss::Whole, 666}
                                          << "700 frames were not written to /data/%3%4.csv: saving in real time "
                                             "could not keep up with the bus for 34 of them, and Cancel left out 666.";
}

void tst_UiFinishRecordingDlg::oneLossInFull()
{
    QFETCH(Loss, loss);
    QFETCH(QString, text);
    QCOMPARE(UiFinishRecordingDlg::lossesText({loss}), text);
}

void tst_UiFinishRecordingDlg::manyLossesStayOnScreen_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

// Thirty recordings into files deep in long folders: the box lists twenty,
// each line with its file's own name and count, says how many more, and
// fits the main window's smallest size (1080 by 600).
void tst_UiFinishRecordingDlg::manyLossesStayOnScreen()
{
    QFETCH(bool, chinese);
    const ApplicationFamily face(programFamily());
    std::unique_ptr<ChineseCatalogue> catalogue;
    if (chinese) {
        catalogue = std::make_unique<ChineseCatalogue>();
        QVERIFY(catalogue->isLoaded());
    }
    const QString folders = QStringLiteral("/recordings/test bench 7/") + QString(250, QLatin1Char('d'));
    QList<Loss> losses;
    QStringList names;
    for (int i = 0; i < 30; ++i) {
        names << QStringLiteral("engine-run-%1-with-a-long-descriptive-name.asc").arg(i);
        const Loss::Kind kind = i % 3 == 0 ? Loss::Recording : i % 3 == 1 ? Loss::Finishing : Loss::Whole;
        losses << Loss{folders + QLatin1Char('/') + names.last(), 1000 + i, kind, kind == Loss::Whole ? 500 : 0};
    }
    const QString text = UiFinishRecordingDlg::lossesText(losses);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + UiMessage::MaxListed + 1);
    for (int i = 0; i < UiMessage::MaxListed; ++i) {
        const QString &line = lines.at(1 + i);
        QVERIFY2(line.contains(names.at(i)) && line.contains(QString::number(i % 3 == 2 ? 500 : 1000 + i)),
                 qPrintable(line));
    }
    QCOMPARE(lines.last(), UiMessage::moreLine(10));

    const std::unique_ptr<QMessageBox> box =
            UiMessage::build({QMessageBox::Warning, nullptr, QStringLiteral("Warning"), text, QMessageBox::Ok});
    const QSize size = box->sizeHint();
    QVERIFY2(size.width() <= 1080 && size.height() <= 600,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void tst_UiFinishRecordingDlg::cancelToldOnceAsCancel_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("recordings");
    for (const char *suffix : {"can", "csv", "asc"}) {
        QTest::addRow("%s, one recording", suffix) << suffix << 1;
        QTest::addRow("%s, two recordings", suffix) << suffix << 2;
    }
}

// Recordings into a slow medium (a pipe drained at 10 kB/s) have ended, the
// second waiting for the first, when Cancel in their box leaves out what
// they have not written. The window's counter looks at every turn of the
// event loop while the files end: one box names every file with what it
// lacks, as left out by Cancel, none blames the bus.
void tst_UiFinishRecordingDlg::cancelToldOnceAsCancel()
{
    QFETCH(QString, suffix);
    QFETCH(int, recordings);
    static int round = 0;
    ++round;
    const QString first = dir.filePath(QStringLiteral("slow-%1.%2").arg(round).arg(suffix));
    const QString second = dir.filePath(QStringLiteral("waiting-%1.%2").arg(round).arg(suffix));
    PipeReader pipe(first, 10000);
    QVERIFY(pipe.isOpen());
    UiMdiChildCanGen window(nullptr, 0);
    window.show();
    CanRealTimeSaveThread *writer = window.realTimeSaveThread();
    UlBuffer &buffer = UlBuffer::instance(0);
    const auto trigger = [&window](const char *name) {
        window.findChild<QAction *>(QLatin1String(name))->trigger();
    };
    constexpr int kQueued = 5000;  // each recording's: far more than the pipe holds
    answer = first;
    trigger("rtSaveAct");
    addCountingFrames(buffer, 0, kQueued);
    QTRY_VERIFY_WITH_TIMEOUT(writer->rowsWritten() > 0, kWaitMs);
    pipe.setPace(PipeReader::Slow);
    if (recordings == 2) {
        answer = second;
        trigger("rtSaveAct");
        addCountingFrames(buffer, kQueued, kQueued);
    }
    trigger("stopRtSaveAct");
    QTRY_VERIFY_WITH_TIMEOUT(window.finishingBox() && window.finishingBox()->isVisible(), kWaitMs);
    QPointer<UiFinishRecordingDlg> box = window.finishingBox();
    pipe.setPace(PipeReader::Held);
    QVERIFY(box->remaining() > 0);

    QTimer counter;
    connect(&counter, &QTimer::timeout, &window, &UiMdiChildCanGen::onTimer);
    counter.start(0);
    box->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    pipe.setPace(PipeReader::Slow);
    QTRY_VERIFY_WITH_TIMEOUT(box.isNull(), kWaitMs);
    QVERIFY(writer->wait(kWaitMs));
    window.onTimer();
    counter.stop();

    QFile copy(dir.filePath(QStringLiteral("copy-%1.%2").arg(round).arg(suffix)));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(pipe.readToEnd(kWaitMs));
    copy.close();
    QString error;
    const QVector<quint32> written = countsOfRecordFile(copy.fileName(), &error);
    QCOMPARE(error, QString());
    QVERIFY(countsRunOn(written, 0));
    QVERIFY(written.size() < kQueued);
    const qint64 firstLacks = kQueued - written.size();
    // The second never began: Cancel left all of it out of the file that
    // the start's check made.
    if (recordings == 2)
        QCOMPARE(QFileInfo(second).size(), qint64(0));

    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Warning"));
    if (recordings == 1) {
        QCOMPARE(boxes.first().text, QStringLiteral("%1 frames were not written to %2: Cancel left them out.")
                                             .arg(firstLacks)
                                             .arg(QDir::toNativeSeparators(first)));
    } else {
        QCOMPARE(boxes.first().text,
                 QStringLiteral("These files lack frames that saving in real time dropped when it could not keep "
                                "up with the bus, or that Cancel left out:\n%1: %2 left out by Cancel\n%3: %4 left "
                                "out by Cancel")
                         .arg(QDir::toNativeSeparators(first))
                         .arg(firstLacks)
                         .arg(QDir::toNativeSeparators(second))
                         .arg(kQueued));
    }
    const qint64 lastLacks = recordings == 1 ? firstLacks : kQueued;
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("rtDropsLabel"))->text(),
             QStringLiteral("Saving in real time: %1 frames not saved").arg(lastLacks));
    QCOMPARE(buffer.countRt(), 0);
    QVERIFY(!UlGlobalSet::instance().channel[0].realTimeSave);
}

MEROVAST_GUI_TEST_MAIN(tst_UiFinishRecordingDlg)
#include "tst_uifinishrecordingdlg.moc"
