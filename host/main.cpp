/*
 * Creates the application, sets its icon and runs Startup, exiting with code 1 without an event
 * loop when no main window is left visible.
 */
#include <QApplication>
#include <QIcon>

#include "host/HostImages.h"
#include "host/Startup.h"

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    application.setWindowIcon(QIcon(host::ovelIcon()));
    host::Startup startup;
    if (!startup.run(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
