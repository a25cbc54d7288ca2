#include "app/settings/QuickPicks.h"

namespace corvane {

std::string QuickPicks::label(const EntityResult& entry) {
    switch (entry.kind) {
    case Follow::Kind::all:
        return "All";
    case Follow::Kind::player: {
        // Words are split at single spaces; the pieces runs of spaces leave are no words.
        const std::string& name = entry.name;
        const size_t end = name.find_last_not_of(' ');
        if (end == std::string::npos)
            return name;
        const size_t space = name.rfind(' ', end);
        const size_t start = space == std::string::npos ? 0 : space + 1;
        return name.substr(start, end + 1 - start);
    }
    case Follow::Kind::team:
    case Follow::Kind::competition:
        return entry.name;
    }
    return entry.name;
}

std::string QuickPicks::tooltip(const EntityResult& entry, bool isFollowed) {
    return (isFollowed ? "Following " : "Follow ") + entry.name;
}

} // namespace corvane
