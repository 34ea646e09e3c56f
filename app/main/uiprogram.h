// The program's start-up, kept out of main() so that a test runs exactly
// what the program runs: the process settings, then the application and its
// main window.
#pragma once

class UiProgram
{
public:
    // Process-wide settings, made before any window or thread exists.
    static void prepareProcess();
    // prepareProcess, the application, the main window shown, and the
    // event loop; returns the loop's exit code. GUI thread, once.
    static int run(int &argc, char **argv);
};
