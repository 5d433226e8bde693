#ifndef KAV_TEST_ASSOCIATIONWALK_H
#define KAV_TEST_ASSOCIATIONWALK_H
// Every path that an association answers, asked for again: each instance
// of the association classes (what ReferenceNames answers) and each end
// those instances name (what AssociatorNames answers); where related is
// given, also every associator and reference name of each end (or of each
// instance of another class given). The object manager is reached through
// the calls given.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace KAVTest {

struct AssociationWalk {
    // The instances of a class (namespace, class): of each its path and the
    // paths its references hold.
    using Instance = std::pair<std::string, std::vector<std::string>>;
    std::function<std::vector<Instance>(const std::string&, const std::string&)> instances;
    // The associator names (references false) or reference names of a path
    // (optional).
    std::function<std::vector<std::string>(const std::string&, bool)> related;
    // Whether GetInstance finds the path.
    std::function<bool(const std::string&)> found;

    // One line for each path answered that is not found again: how it was
    // answered and the path.
    std::string unfound(const std::vector<std::pair<std::string, std::string>>& classes) const
    {
        std::string lines;
        std::map<std::string, bool> asked; // path: found
        std::set<std::string> ends;
        auto check = [&](const std::string& how, const std::string& path) {
            auto at = asked.find(path);
            if (at == asked.end())
                at = asked.emplace(path, found(path)).first;
            if (!at->second)
                lines += how + ": " + path + "\n";
        };
        for (const auto& a : classes)
            for (const Instance& i : instances(a.first, a.second)) {
                check("instance of " + a.second, i.first);
                for (const std::string& end : i.second)
                    check("end of " + i.first, end);
                ends.insert(i.second.begin(), i.second.end());
                if (i.second.empty())
                    ends.insert(i.first);
            }
        if (related)
            for (const std::string& end : ends)
                for (bool references : {false, true})
                    for (const std::string& path : related(end, references))
                        check((references ? "reference of " : "associator of ") + end, path);
        return lines;
    }
};

} // namespace KAVTest

#endif
