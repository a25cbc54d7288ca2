#pragma once

#include "sports/demo/CricketDemoScript.h"
#include "sports/demo/DemoManifest.h"
#include "sports/demo/FixturesDemoScript.h"
#include "sports/demo/RaceDemoScript.h"
#include "sports/demo/TennisDemoScript.h"

#include <array>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

// Everything demo mode replays, read from the five resource files Demo/manifest.json,
// Demo/cricket.json, Demo/tennis.json, Demo/race.json and Demo/fixtures.json.
// A plain value; the loader keeps no state, so the caller decides when to retry.
struct DemoScripts {
    // Why a load failed, naming the file by its bare name ("race"). what() reads
    // missing("race"), unreadable("race", "…"), malformed("race", "missing id at
    // timeline.Index 2") or invalid("race", "…").
    class LoadError : public std::exception {
    public:
        enum class Kind {
            missing,    // no such resource
            unreadable, // the file could not be read
            malformed,  // not JSON, or not in the script's format
            invalid,    // decodes, but a replay could not run on it
        };

        static LoadError missing(std::string file) { return LoadError(Kind::missing, std::move(file), {}); }
        static LoadError unreadable(std::string file, std::string reason) {
            return LoadError(Kind::unreadable, std::move(file), std::move(reason));
        }
        static LoadError malformed(std::string file, std::string description) {
            return LoadError(Kind::malformed, std::move(file), std::move(description));
        }
        static LoadError invalid(std::string file, std::string problem) {
            return LoadError(Kind::invalid, std::move(file), std::move(problem));
        }

        Kind kind() const { return m_kind; }
        const std::string& file() const { return m_file; }
        // The reader's reason, the decoder's description or the broken rule; empty when missing.
        const std::string& detail() const { return m_detail; }
        const char* what() const noexcept override { return m_what.c_str(); }

        bool operator==(const LoadError& other) const {
            return m_kind == other.m_kind && m_file == other.m_file && m_detail == other.m_detail;
        }

    private:
        LoadError(Kind kind, std::string file, std::string detail);

        Kind m_kind;
        std::string m_file;
        std::string m_detail;
        std::string m_what;
    };

    // The files in the order they are read.
    static constexpr std::array<std::string_view, 5> fileNames{"manifest", "cricket", "tennis", "race",
                                                               "fixtures"};

    DemoManifest manifest{};
    CricketDemoScript cricket{};
    TennisDemoScript tennis{};
    RaceDemoScript race{};
    FixturesDemoScript fixtures{};

    // Reads the shipped files, each found by Resources::locate("Demo/<name>.json").
    static DemoScripts load();
    // Reads <resources>/Demo/<name>.json for each name.
    //
    // Both read, decode and check the files in the order of fileNames and throw the
    // first failure as a LoadError; later files are not looked at and nothing read
    // before is kept. Any thread.
    static DemoScripts load(const std::filesystem::path& resources);

    bool operator==(const DemoScripts&) const = default;
};

} // namespace corvane
