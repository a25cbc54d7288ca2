/*
 * Loads the five demo files into one DemoScripts, or throws a LoadError that names the file and
 * the stage that failed. Both load() overloads differ only in the Locate function they give
 * loadAll(), which calls loadOne() once per file. There each file is located, read, decoded and,
 * where its type has a problem(), checked, and each of these steps has its own error kind.
 */
#include "sports/demo/DemoScripts.h"

#include "engine/base/Resources.h"
#include "engine/http/SourceError.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <system_error>

namespace corvane {

namespace {

using Locate = std::function<std::optional<std::filesystem::path>(std::string_view name)>;

std::string readFile(const std::filesystem::path& path, std::string_view name) {
    // The stream gives no reason for a failed open, so errno is used. Clearing it first keeps an
    // older error from being reported as this one.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int error = errno;
        throw DemoScripts::LoadError::unreadable(
            std::string(name), error != 0 ? std::generic_category().message(error) : "cannot be opened");
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw DemoScripts::LoadError::unreadable(std::string(name), "read failed");
    return bytes.str();
}

// Reads, decodes and checks one file. Race and fixtures have nothing a replay
// could trip over, so they have no problem() to ask.
template <class Script>
Script loadOne(const Locate& locate, std::string_view name) {
    const auto path = locate(name);
    if (!path)
        throw DemoScripts::LoadError::missing(std::string(name));
    const std::string bytes = readFile(*path, name);
    // Declared outside the try so that it outlives it; only decoding is inside, so only a
    // DecodeError from there becomes malformed.
    std::optional<Script> script;
    try {
        script = decodeJson<Script>(bytes);
    } catch (const DecodeError& error) {
        throw DemoScripts::LoadError::malformed(std::string(name), error.description());
    }
    // Settled at compile time for each script type. Renaming a type's problem() would still
    // compile, but its check would silently be dropped.
    if constexpr (requires { script->problem(); }) {
        if (auto problem = script->problem())
            throw DemoScripts::LoadError::invalid(std::string(name), *problem);
    }
    return std::move(*script);
}

DemoScripts loadAll(const Locate& locate) {
    DemoScripts scripts;
    // The indexes tie each type to its place in fileNames, so reordering that array means changing
    // these lines too.
    scripts.manifest = loadOne<DemoManifest>(locate, DemoScripts::fileNames[0]);
    scripts.cricket = loadOne<CricketDemoScript>(locate, DemoScripts::fileNames[1]);
    scripts.tennis = loadOne<TennisDemoScript>(locate, DemoScripts::fileNames[2]);
    scripts.race = loadOne<RaceDemoScript>(locate, DemoScripts::fileNames[3]);
    scripts.fixtures = loadOne<FixturesDemoScript>(locate, DemoScripts::fileNames[4]);
    return scripts;
}

std::string relativeName(std::string_view name) {
    return "Demo/" + std::string(name) + ".json";
}

} // namespace

DemoScripts::LoadError::LoadError(Kind kind, std::string file, std::string detail)
    : m_kind(kind)
    , m_file(std::move(file))
    , m_detail(std::move(detail)) {
    // The text is built once here because what() is noexcept and returns a pointer, which must
    // stay valid as long as the error does.
    switch (m_kind) {
    case Kind::missing:
        m_what = "missing(" + quotedDescription(m_file) + ")";
        return;
    case Kind::unreadable:
        m_what = "unreadable(";
        break;
    case Kind::malformed:
        m_what = "malformed(";
        break;
    case Kind::invalid:
        m_what = "invalid(";
        break;
    }
    m_what += quotedDescription(m_file) + ", " + quotedDescription(m_detail) + ")";
}

DemoScripts DemoScripts::load() {
    return loadAll([](std::string_view name) { return Resources::locate(relativeName(name)); });
}

DemoScripts DemoScripts::load(const std::filesystem::path& resources) {
    // Capturing by reference is enough, as loadAll() has finished with the function before this
    // call returns.
    return loadAll([&resources](std::string_view name) -> std::optional<std::filesystem::path> {
        const auto path = resources / relativeName(name);
        // With an error code the test returns false instead of throwing, so a folder or a path
        // that cannot be examined is reported as missing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            return std::nullopt;
        return path;
    });
}

} // namespace corvane
