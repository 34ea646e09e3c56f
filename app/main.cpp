/*
 * Starts the program by passing the command line to UiProgram::run.
 */
#include "uiprogram.h"

int main(int argc, char *argv[])
{
    return UiProgram::run(argc, argv);
}
