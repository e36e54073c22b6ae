// Creates one object by ProgID in a process of its own, where nothing but the class
// registry can say which library provides it. Prints the object's class name, or the error.
#include <QCoreApplication>
#include <QTextStream>

#include "platform/com/ClassFactory.h"
#include "platform/vb/Error.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2)
        return 2;
    try {
        QObject *object = com::createObject(QString::fromLocal8Bit(argv[1]));
        out << object->metaObject()->className() << Qt::endl;
        delete object;
        return 0;
    } catch (const vb::Error &error) {
        out << error.number() << ' ' << error.description() << Qt::endl;
        return 1;
    }
}
