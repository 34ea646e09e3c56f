/*
 * Appends rows to a CSV file. append() opens the file for appending and writes a header line,
 * built by headerLine(), only while the file is still empty. It then writes one rowLine() per row,
 * with every field escaped by field(), and flushes once. A child row starts with an extra column
 * holding a space, so it sits one column in from its parent.
 */
#include "dbccsvexport.h"

#include "ulsystem.h"

#include <QFile>

QString DBCCsvExport::field(const QString &text)
{
    // Only fields that hold a comma, a quote or a line break are quoted, with each quote doubled:
    // a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString DBCCsvExport::headerLine(const QStringList &titles)
{
    QStringList fields;
    for (const QString &title : titles)
        fields << field(title);
    return fields.join(QLatin1Char(','));
}

QString DBCCsvExport::rowLine(const Row &row)
{
    // Every field, the last one too, is followed by a comma, so each row line ends in one.
    QString line = row.child ? QStringLiteral(" ,") : QString();
    for (const QString &text : row.texts)
        line += field(text) + QLatin1Char(',');
    return line;
}

bool DBCCsvExport::append(const QString &path, const QStringList &titles, const QVector<Row> &rows,
                          QString *error)
{
    QFile file(path);
    QString reason;
    if (!UlSystem::openForWriting(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    // Like the record files: the local 8-bit encoding.
    QByteArray text;
    // The header is written only into an empty file, so repeated appends to the same path keep a
    // single header on top.
    if (file.size() == 0)
        text += headerLine(titles).toLocal8Bit() + '\n';
    for (const Row &row : rows)
        text += rowLine(row).toLocal8Bit() + '\n';
    if (file.write(text) != text.size() || !file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
