// Writes into a pipe whose reader has gone: the program as users start it
// (uiprogramdriver, a child process) reports the failure of a recording or
// save into a FIFO that the test stops reading, and goes on to its own exit;
// in this process, with the program's process settings, the list exports
// into a FIFO whose reader has gone, or that nobody reads, fail with the
// reason instead of ending the test or waiting for a reader.
#include "brokenpipe.h"
#include "dbccsvexport.h"
#include "guitest.h"
#include "tasklistfile.h"
#include "testwait.h"
#include "uiidfiltersetting.h"
#include "uimessage.h"
#include "uinamesetting.h"
#include "uiprogram.h"
#include "unreadfifo.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// A box text of the table: %1 the file, %2 the reason, by default the
// system's text for a write into a pipe whose reader has gone.
QString filled(QString text, const QString &file, const QString &reason = QString::fromLocal8Bit(std::strerror(EPIPE)))
{
    return text.replace(QLatin1String("%1"), file).replace(QLatin1String("%2"), reason);
}

} // namespace

class tst_UiProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void outlivesThePipesReader_data();
    void outlivesThePipesReader();
    void listExportsIntoAPipe_data();
    void listExportsIntoAPipe();
    void taskListSaveReplacesTheFifo();

private:
    QTemporaryDir dir;
    QList<UiMessage::Box> boxes;
};

void tst_UiProgram::initTestCase()
{
    QVERIFY(dir.isValid());
    UiProgram::prepareProcess();
    UiMessage::setHandler([this](const UiMessage::Box &box) {
        boxes << box;
        return QMessageBox::Ok;
    });
}

void tst_UiProgram::cleanupTestCase()
{
    UiMessage::setHandler({});
}

void tst_UiProgram::init()
{
    boxes.clear();
}

void tst_UiProgram::outlivesThePipesReader_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("shown");  // %1 the FIFO, %2 the reason
    const QString broken = QStringLiteral("Warning: Cannot write file %1,\n%2");
    QTest::newRow("real-time .can") << "realtime" << "rec.can" << QStringList{broken};
    QTest::newRow("real-time .csv") << "realtime" << "rec.csv" << QStringList{broken};
    QTest::newRow("real-time .asc") << "realtime" << "rec.asc" << QStringList{broken};
    QTest::newRow("whole buffer") << "save" << "frames.can" << QStringList{broken, "Hint: Save successfully"};
}

// The reading end is open before the program starts, so that the program's
// opens do not wait; close-on-exec, or the program would hold a reader of
// its own. Closed once the program has written into it: the pipe then
// has no reader and the program's next write fails.
void tst_UiProgram::outlivesThePipesReader()
{
    QFETCH(QString, mode);
    QFETCH(QString, file);
    QFETCH(QStringList, shown);
    QTemporaryDir folder;
    const QString fifo = folder.filePath(file);
    const QByteArray fifoName = QFile::encodeName(fifo);
    QCOMPARE(::mkfifo(fifoName.constData(), 0600), 0);
    int reader = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    const auto closeReader = qScopeGuard([&reader] {
        if (reader >= 0)
            ::close(reader);
    });

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VCISIM_SIMULATE_PCI"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("VCISIM_DEMO_TRAFFIC"));
    environment.remove(QStringLiteral("PLXSIM_BOARDS"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(UIPROGRAM_DRIVER), {mode, fifo, folder.path()});
    QVERIFY2(program.waitForStarted(kWaitMs), qPrintable(program.errorString()));
    const auto endProgram = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(kWaitMs);
        }
    });

    // Some kilobytes: the program writes into the pipe and does not wait.
    constexpr qint64 Wanted = 16 * 1024;
    qint64 read = 0;
    QElapsedTimer clock;
    clock.start();
    while (read < Wanted && program.state() != QProcess::NotRunning && clock.elapsed() < kWaitMs) {
        char bytes[65536];
        const ssize_t n = ::read(reader, bytes, sizeof bytes);
        if (n > 0)
            read += n;
        else
            QTest::qWait(10);
    }
    ::close(reader);
    reader = -1;
    const bool finished = program.waitForFinished(kWaitMs);
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(read >= Wanted, qPrintable(QStringLiteral("%1 bytes read; the program said:\n%2").arg(read).arg(output)));
    QVERIFY2(finished, qPrintable(output));
    // With SIGPIPE at its default the program is killed here.
    QVERIFY2(program.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("ended by signal %1; it said:\n%2").arg(program.exitCode()).arg(output)));
    QCOMPARE(program.exitCode(), 0);

    QStringList boxesShown = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &box : boxesShown)
        box.replace(QLatin1String("\\n"), QLatin1String("\n"));
    for (QString &box : shown)
        box = filled(box, fifo);
    QCOMPARE(boxesShown, shown);
}

void tst_UiProgram::listExportsIntoAPipe_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("nobodyReads");
    QTest::addColumn<QString>("shown");  // %1 the FIFO, %2 the reason
    for (const bool nobody : {false, true}) {
        const char *reader = nobody ? "nobody reads" : "reader gone";
        QTest::addRow("name list, %s", reader)
                << "names" << nobody << (nobody ? "Failed to open file%2" : "Cannot write file %1,\n%2");
        QTest::addRow("filter list, %s", reader) << "filters" << nobody << "Cannot write file %1:\n%2.";
        // The DBC window shows the reason that its export returns.
        QTest::addRow("DBC CSV export, %s", reader) << "dbc" << nobody << "%2";
    }
}

// Reader gone: each write blocks on a full pipe whose only reader closes
// once the file is open (brokenpipe.h), EPIPE every time, without a race.
// Nobody reads: the open fails at once, where it would wait for a reader
// (unreadfifo.h lets such a wait go after a while).
void tst_UiProgram::listExportsIntoAPipe()
{
    QFETCH(QString, list);
    QFETCH(bool, nobodyReads);
    QFETCH(QString, shown);
    const QString path = dir.filePath(list + QLatin1String(nobodyReads ? ".unread" : ".pipe"));
    std::unique_ptr<BrokenPipe> pipe;
    std::unique_ptr<UnreadFifo> unread;
    if (nobodyReads) {
        unread = std::make_unique<UnreadFifo>(path);
        QVERIFY(unread->isMade());
    } else {
        pipe = std::make_unique<BrokenPipe>(path);
        QVERIFY(pipe->isReady());
    }

    bool written = true;
    QString reported;
    if (list == QLatin1String("names")) {
        UiNameSetting dialog;
        dialog.addName(0x123, QStringLiteral("Engine"));
        written = dialog.exportFile(path);
    } else if (list == QLatin1String("filters")) {
        UiIdFilterSetting dialog(nullptr, 0);
        written = dialog.saveFile(path);
    } else {
        written = DBCCsvExport::append(path, {QStringLiteral("Num")}, {{{QStringLiteral("0")}, false}}, &reported);
    }
    QVERIFY(!written);
    if (pipe)
        QVERIFY(pipe->closedOnWriter());
    else
        QVERIFY(!unread->hadToLetGo());
    if (list != QLatin1String("dbc")) {
        QCOMPARE(boxes.size(), 1);
        reported = boxes.first().text;
    }
    QCOMPARE(reported, nobodyReads ? filled(shown, path, QStringLiteral("No program reads from the pipe."))
                                   : filled(shown, path));
}

// The task list is saved through a new file renamed over the old one: a
// FIFO at the path is replaced by a regular file holding the list, and its
// reader gets nothing (end of file once the fixture lets go).
void tst_UiProgram::taskListSaveReplacesTheFifo()
{
    const QString path = dir.filePath(QStringLiteral("tasks.txt"));
    BrokenPipe pipe(path);
    QVERIFY(pipe.isReady());
    TaskRow row;
    TaskListFile file;
    QVERIFY2(file.write(path, {row, row}), qPrintable(file.errorString()));
    QVERIFY(!pipe.closedOnWriter());
    struct stat saved {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &saved), 0);
    QVERIFY(S_ISREG(saved.st_mode));
    TaskListFile back;
    QVERIFY2(back.read(path, 0), qPrintable(back.errorString()));
    QCOMPARE(back.rows(), (QList<TaskRow>{row, row}));
}

MEROVAST_GUI_TEST_MAIN(tst_UiProgram)
#include "tst_uiprogram.moc"
