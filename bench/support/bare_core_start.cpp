// The least a Qt command-line program does: start a QCoreApplication and end.
// bench_headless_footprint times vellora-publish --help beside it.
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}
