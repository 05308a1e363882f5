// rizud: the desktop program.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A bare QMainWindow with only a title; the result of app.exec() becomes the exit status.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("DU Dod Aduzi"));
    window.show();
    return app.exec();
}
