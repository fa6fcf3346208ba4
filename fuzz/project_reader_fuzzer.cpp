// libFuzzer target for the project-file reader: no input may crash it, and whatever it accepts
// must survive a save and a reload unchanged.

#include "model/project_file.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QDebug>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

namespace {

[[noreturn]] void fail(const char *what, const std::string &first, const std::string &second)
{
    std::fprintf(stderr, "project_reader_fuzzer: %s\n--- first\n%s\n--- second\n%s\n", what,
                 first.c_str(), second.c_str());
    std::abort();
}

} // namespace

// Local date-times go through the machine's zone; one with daylight-saving changes exercises
// the gaps and repeated hours that UTC never has. An explicit TZ wins.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("TZ", "Europe/Berlin", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using nodara::ProjectFile;
    using nodara::ProjectModel;

    const ProjectFile::ReadResult read =
        ProjectFile::parse(QByteArrayView(data, qsizetype(size)));
    const auto *project = std::get_if<ProjectModel>(&read);
    if (!project)
        return 0;

    const std::string written = ProjectFile::serialize(*project);
    const ProjectFile::ReadResult reread =
        ProjectFile::parse(QByteArrayView(written.data(), qsizetype(written.size())));
    if (const auto *reason = std::get_if<QString>(&reread))
        fail("the written file does not read back", written, reason->toStdString());

    const ProjectModel &again = std::get<ProjectModel>(reread);
    if (!(again == *project)) {
        QString before;
        QString after;
        QDebug(&before) << *project;
        QDebug(&after) << again;
        fail("the project read back differs", before.toStdString(), after.toStdString());
    }

    const std::string rewritten = ProjectFile::serialize(again);
    if (rewritten != written)
        fail("writing the read-back project gives other bytes", written, rewritten);
    return 0;
}
