// Program entry: starts the Qt application and shows the main window.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brindlemoth"));
    QApplication::setApplicationName(QStringLiteral("Lindorel"));

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Lindorel"));
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}
