// Writes the map the canvas journey opens: 600 blue nodes on a 2000 x 1200 canvas, packed so
// tightly that their cards overlap (enough nodes for the canvas to keep a base layer, small
// enough a canvas for the editor's first view to show cards large), each depending on its left
// neighbour; and last, on top of them all, one green node at (900, 500).
// Usage: make_map FILE
#include "model/project_file.h"
#include "model/project_model.h"

#include <QtCore/QCoreApplication>

#include <cstdio>

using namespace nodara;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_map FILE\n");
        return 2;
    }
    ProjectModel project = ProjectModel::create(QStringLiteral("Canvas Journey"));
    project.canvasWidth = 2000;
    project.canvasHeight = 1200;
    constexpr int kColumns = 30;
    constexpr int kRows = 20;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            NodeModel node;
            node.setId(QStringLiteral("n%1-%2").arg(row).arg(column));
            node.setTitle(node.id());
            node.setPosition(QPointF(column * 60, row * 55));
            node.setColor(0xFF2196F3);
            if (column > 0)
                node.setDependencies({QStringLiteral("n%1-%2").arg(row).arg(column - 1)});
            project.nodes.append(node);
        }
    }
    NodeModel target;
    target.setId(QStringLiteral("target"));
    target.setTitle(QStringLiteral("Target"));
    target.setPosition(QPointF(900, 500));
    target.setColor(0xFF00FF00);
    project.nodes.append(target);
    if (const auto error = ProjectFile::write(QString::fromLocal8Bit(argv[1]), project)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(*error));
        return 1;
    }
    return 0;
}
