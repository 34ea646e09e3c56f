/*
 * Writes CAN frame rows to one file as .can byte records, CSV lines or ASC trace lines, picking
 * the layout from the file's suffix. Every write goes through put, which retries once after
 * flushing the buffered bytes. A failure that remains goes to fail, which keeps the system's
 * reason, closes the file and cuts it back to its last whole record, as found by wholeRecordsEnd.
 * open comes before writeHeader, write and writeFooter. close, also run by the destructor, flushes
 * and reports whether the last bytes were written. openedSize, set by open, keeps what an appended
 * file already held out of reach of that cut.
 */
#include "recordfilewriter.h"

#include "canobjstr.h"
#include "ulcanfileformat.h"
#include "ulcsvformat.h"
#include "ulnamemapping.h"
#include "ulsystem.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

RecordFileWriter::Format RecordFileWriter::formatOf(const QString &fileName)
{
    // suffix() is the text after the last dot, so "log.CSV" gives "csv" and "run.tar.can" gives
    // "can".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("can"))
        return CanFormat;
    if (suffix == QLatin1String("csv"))
        return CsvFormat;
    if (suffix == QLatin1String("asc"))
        return AscFormat;
    return NoFormat;
}

QString RecordFileWriter::nameToSave(const QString &fileName, const QString &selectedFilter)
{
    if (fileName.isEmpty())
        return QString();
    if (formatOf(fileName) != NoFormat)
        return fileName;
    // A name whose suffix names no format, such as "run.txt", is refused rather than given a
    // second suffix.
    if (!QFileInfo(fileName).suffix().isEmpty())
        return QString();
    // The first "*.ext" in the filter text supplies the suffix. Name "log" with filter "CSV
    // File(*.CSV)" gives "log.csv". A filter without that pattern leaves the suffix empty, so the
    // result is empty too.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QString suffix = pattern.match(selectedFilter).captured(1).toLower();
    const QString named = fileName + QLatin1Char('.') + suffix;
    return !suffix.isEmpty() && formatOf(named) != NoFormat ? named : QString();
}

RecordFileWriter::RecordFileWriter(Format format, int timeMode, int idFormat)
    : fileFormat(format), timeMode(timeMode), idFormat(idFormat)
{
}

RecordFileWriter::~RecordFileWriter()
{
    close();
}

bool RecordFileWriter::open(const QString &fileName, bool replace)
{
    // Any file already open is flushed and closed first, so one writer can be opened again.
    close();
    file.setFileName(fileName);
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    switch (fileFormat) {
    case CanFormat:
        // replace is ignored here because the .can cut in wholeRecordsEnd counts records from the
        // start of the file. That count only holds when the file begins with this writer's header.
        mode |= QIODevice::Truncate;
        break;
    case CsvFormat:
    case AscFormat:
        // Text mode lets the platform translate line endings for the text formats.
        mode |= QIODevice::Text | (replace ? QIODevice::Truncate : QIODevice::Append);
        break;
    case NoFormat:
        return false;
    }
    // Both are reset, so nothing from an earlier file carries over.
    asc = UlAscFormat();
    failure = QString();
    if (!UlSystem::openForWriting(file, mode, &failure))
        return false;
    // Gives 0 after a truncating open. After an append it is the old content, which
    // wholeRecordsEnd never cuts into.
    openedSize = file.size();
    return true;
}

bool RecordFileWriter::put(const QByteArray &bytes)
{
    const qint64 n = file.write(bytes);
    // A short write, or one that sets an error, counts as a failure.
    if (n == bytes.size() && file.error() == QFileDevice::NoError)
        return true;
    // -1: none of bytes was taken, the buffer before them failed to go out.
    if (n < 0 && retryFlush() && file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError)
        return true;
    // A partial write, or a retry that fails too, closes the file, cuts it and returns false.
    return fail();
}

bool RecordFileWriter::retryFlush()
{
    // After a short write the file layer reports no reason; the system
    // gives it ("No space left on device", "File too large") when the rest
    // is written once more, or takes the rest.
    file.unsetError();
    // True only when the flush after clearing the error went through cleanly.
    return file.flush() && file.error() == QFileDevice::NoError;
}

bool RecordFileWriter::writeHeader(const QDateTime &begun)
{
    switch (fileFormat) {
    case CanFormat:
        return put(UlCanFileFormat::header());
    case CsvFormat:
        return put(UlCsvFormat::header(timeMode, idFormat).toLocal8Bit());
    case AscFormat:
        return put(UlAscFormat::header(begun).toLocal8Bit());
    case NoFormat:
        break;
    }
    return false;
}

bool RecordFileWriter::write(const CanObjStr &row)
{
    switch (fileFormat) {
    case CanFormat:
        return put(UlCanFileFormat::record(row));
    case CsvFormat: {
        const UlNameMapping *names = UlNameMapping::getSingleton();
        // The alias is looked up by the row's id read as hex. With an empty mapping no lookup is
        // made and the CSV alias stays empty.
        const QString name = names->size() > 0 ? names->find(row.id.trimmed().toUInt(nullptr, 16)) : QString();
        return put(UlCsvFormat::line(row, timeMode, idFormat, name).toLocal8Bit());
    }
    case AscFormat:
        return put(asc.line(row).toLocal8Bit());
    case NoFormat:
        break;
    }
    return false;
}

bool RecordFileWriter::writeFooter()
{
    // Only ASC has a footer. The other formats succeed without writing anything.
    return fileFormat != AscFormat || put(UlAscFormat::footer().toLocal8Bit());
}

bool RecordFileWriter::flush()
{
    // A failed flush is retried once after its error is cleared. Only when that retry also fails
    // does fail cut and close the file.
    return (file.flush() && file.error() == QFileDevice::NoError) || retryFlush() || fail();
}

bool RecordFileWriter::close()
{
    // A writer that was never opened, or is already closed, succeeds at once, so the destructor's
    // call after an explicit close does nothing.
    if (!file.isOpen())
        return true;
    if (!flush())
        return false;
    file.close();
    // An error raised while closing also goes to fail, which cuts the file.
    return file.error() == QFileDevice::NoError || fail();
}

bool RecordFileWriter::fail()
{
    // The reason is read before closing, so that errorString reports the failing write and not the
    // close.
    failure = file.errorString();
    // What is still buffered goes out if it can; the cut follows the disk.
    file.close();
    // A device (such as /dev/full) has no records to cut.
    if (!QFileInfo(file.fileName()).isFile())
        return false;
    // A second handle is needed because the first one is now closed. If it cannot be opened, the
    // file stays as written.
    QFile written(file.fileName());
    if (written.open(QIODevice::ReadWrite))
        written.resize(wholeRecordsEnd(written));
    return false;
}

qint64 RecordFileWriter::wholeRecordsEnd(QFile &written) const
{
    const qint64 size = written.size();
    if (fileFormat == CanFormat) {
        const qint64 records = size - UlCanFileFormat::HeaderSize;
        // A file shorter than the header is emptied. Otherwise only the bytes past the last whole
        // record go. For example, HeaderSize plus three records plus 5 bytes loses just those 5
        // bytes.
        return records < 0 ? 0 : size - records % UlCanFileFormat::RecordSize;
    }
    // Text records are lines; what the file held before is kept as it was.
    constexpr qint64 Chunk = 4096;
    // Searches backwards in 4096-byte chunks, never below openedSize, for the last newline. For
    // example, with openedSize 100, size 10000 and the last '\n' at 9990, the first chunk starts
    // at 5904 and the newline is found at index 4086, giving 9991.
    for (qint64 end = size; end > openedSize;) {
        const qint64 from = std::max(openedSize, end - Chunk);
        if (!written.seek(from))
            break;
        const int at = written.read(end - from).lastIndexOf('\n');
        if (at >= 0)
            return from + at + 1;
        end = from;
    }
    // When this writer left no newline, or a seek fails, the file goes back to what it held before
    // opening.
    return std::min(openedSize, size);
}
