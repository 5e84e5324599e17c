// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

#include <QApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    // An export to a FIFO whose reader goes fails as "Could not write", not by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    // Wayland finds the window's icon through the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lenstally.Lenstally"));
    MainWindow window;
    window.rememberSettings();
    window.show();
    return app.exec();
}
