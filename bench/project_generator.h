#pragma once

#include "model/project_model.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <random>

namespace nodara {

// Builds realistic projects for benchmarks: the same seed and node count give the same project.
class ProjectGenerator {
public:
    static constexpr quint64 defaultSeed = 0x6e6f64617261ULL;

    explicit ProjectGenerator(quint64 seed = defaultSeed);

    // A project of nodeCount nodes spread over a canvas that grows with the count (about four
    // node boxes of room per node), with dependencies on earlier nodes and a few comment boxes.
    // Each call continues the random sequence; a new generator with the same seed starts over.
    ProjectModel project(int nodeCount);

    // `count` comment boxes spread over a square canvas of the side, as project() makes them.
    QList<CommentBoxModel> commentBoxes(int count, double canvasSide);

    // The canvas side used for nodeCount nodes.
    static double canvasSideFor(int nodeCount);

private:
    quint64 next() { return m_random(); }
    // Uniform in [0, bound); the tiny modulo bias does not matter here.
    int below(int bound) { return int(next() % quint64(bound)); }
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    bool chance(double probability) { return unit() < probability; }

    QString uuid();
    QString words(int count, bool capitalize);
    QString sentence(int minWords, int maxWords);
    QString body();
    QList<QString> tags();
    QList<QString> links();
    NodeModel node(const QList<NodeModel> &earlier, double canvasSide);
    CommentBoxModel commentBox(int index, double canvasSide);

    std::mt19937_64 m_random;
};

} // namespace nodara
