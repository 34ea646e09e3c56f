/*
 * Every box goes through show, which calls the replaceable handler kept in a function-local static
 * when one is set and otherwise runs exec. Exec builds a QMessageBox whose standard buttons get
 * the program's translated texts and runs it modally. The four icon functions only pack their
 * arguments into a Box. listText and shortPath bound the size of text placed in a box, and
 * moreLine gives the count line that listText and callers append.
 */
#include "uimessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

namespace {

// An empty std::function here means no replacement is in force, so show falls back to exec.
UiMessage::Handler &handler()
{
    static UiMessage::Handler current;
    return current;
}

// Qt's own button texts are not in the program's catalogues.
const char *buttonText(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok:
        return QT_TRANSLATE_NOOP("UiMessage", "OK");
    case QMessageBox::Cancel:
        return QT_TRANSLATE_NOOP("UiMessage", "Cancel");
    case QMessageBox::Yes:
        return QT_TRANSLATE_NOOP("UiMessage", "Yes");
    case QMessageBox::No:
        return QT_TRANSLATE_NOOP("UiMessage", "No");
    // Any other standard button keeps Qt's own text, since build leaves a button alone when this
    // returns nullptr.
    default:
        return nullptr;
    }
}

} // namespace

QMessageBox::StandardButton UiMessage::information(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons)
{
    return show({QMessageBox::Information, parent, title, text, buttons});
}

QMessageBox::StandardButton UiMessage::warning(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons)
{
    return show({QMessageBox::Warning, parent, title, text, buttons});
}

QMessageBox::StandardButton UiMessage::critical(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons)
{
    return show({QMessageBox::Critical, parent, title, text, buttons});
}

QMessageBox::StandardButton UiMessage::question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons)
{
    return show({QMessageBox::Question, parent, title, text, buttons});
}

UiMessage::Handler UiMessage::setHandler(Handler replacement)
{
    // Moving the current handler out before storing the new one lets the caller get back exactly
    // what was in force, and later pass it back to restore it.
    Handler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

QMessageBox::StandardButton UiMessage::show(const Box &box)
{
    return handler() ? handler()(box) : exec(box);
}

QMessageBox::StandardButton UiMessage::exec(const Box &box)
{
    // The built box lives only for this call; exec's int result is the standard button chosen.
    return QMessageBox::StandardButton(build(box)->exec());
}

std::unique_ptr<QMessageBox> UiMessage::build(const Box &box)
{
    auto message = std::make_unique<QMessageBox>(box.icon, box.title, box.text, box.buttons, box.parent);
    for (QAbstractButton *button : message->buttons()) {
        if (const char *text = buttonText(message->standardButton(button)))
            button->setText(QCoreApplication::translate("UiMessage", text));
    }
    return message;
}

QString UiMessage::listText(const QStringList &entries, int total)
{
    // A total below entries.size(), such as the default -1, counts the entries. With 25 entries
    // and total -1, total is 25 and shown is 20, followed by the line "... and 5 more."
    total = qMax(total, entries.size());
    QStringList lines;
    const int shown = qMin(entries.size(), int(MaxListed));
    for (int i = 0; i < shown; ++i) {
        const QString &entry = entries.at(i);
        // A longer entry keeps MaxLineChars - 1 characters plus an ellipsis, so each line is
        // exactly MaxLineChars at most.
        lines << (entry.size() > MaxLineChars ? entry.left(MaxLineChars - 1) + QChar(0x2026) : entry);
    }
    if (total > shown)
        lines << moreLine(total - shown);
    return lines.join(QLatin1Char('\n'));
}

QString UiMessage::shortPath(const QString &path, int maxChars)
{
    const QString native = QDir::toNativeSeparators(path);
    // The lower bound of 3 leaves room for the ellipsis and separator that the cuts below add.
    maxChars = qMax(maxChars, 3);
    if (native.size() <= maxChars)
        return native;
    const QChar ellipsis(0x2026);
    // If there is no separator, lastIndexOf gives -1, so the name is the whole path.
    const QString name = native.mid(native.lastIndexOf(QDir::separator()) + 1);
    if (name.size() + 2 > maxChars) {
        // Here the name alone does not fit. With maxChars 10, end is 4, giving the name's first 5
        // characters, an ellipsis and its last 4.
        const int end = (maxChars - 1) / 2;
        return name.left(maxChars - 1 - end) + ellipsis + name.right(end);
    }
    // With maxChars 20, "C:\data\logs\trace.txt" has 22 characters and the name "trace.txt" has 9.
    // The result is "C:\data\l", an ellipsis, a separator and the name: 9 + 1 + 1 + 9 = 20.
    return native.left(maxChars - name.size() - 2) + ellipsis + QDir::separator() + name;
}

QString UiMessage::moreLine(int more)
{
    return QCoreApplication::translate("UiMessage", "... and %1 more.").arg(more);
}
