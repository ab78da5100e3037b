#include "app/ProcessSetup.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareProcess();
    std::fputs("vellora: the main window is not built yet; nothing to show.\n", stderr);
    return 0;
}
