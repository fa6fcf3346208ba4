// Writes a generated project file, the same maps the benchmarks measure, for trying them in the
// application: generate_project NODES FILE
#include "project_generator.h"

#include "model/project_file.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <cstdio>

using namespace nodara;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    bool ok = false;
    const int nodes = argc == 3 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok || nodes < 0) {
        std::fprintf(stderr, "usage: generate_project NODES FILE\n");
        return 2;
    }
    const ProjectModel project = ProjectGenerator().project(nodes);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (const auto error = ProjectFile::write(path, project)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], qPrintable(*error));
        return 1;
    }
    return 0;
}
