#include "uiprogram.h"

#include "merovast.h"
#include "uifont.h"

#include <QApplication>

#include <csignal>

void UiProgram::prepareProcess()
{
    // A file the user chooses may be a pipe or a socket whose reader goes
    // away, or grow past the file size the process may write (ulimit -f):
    // the write then fails with EPIPE or EFBIG and is reported like a full
    // disk, instead of the signal ending the program and every channel with
    // it. Process-wide, so it holds for the writing threads too.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

int UiProgram::run(int &argc, char **argv)
{
    prepareProcess();
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    UiFont::chooseApplicationFont(app);
    Merovast window;
    window.show();
    return app.exec();
}
