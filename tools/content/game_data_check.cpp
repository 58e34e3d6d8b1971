/*
 * Gathers the faults of the data set, then of the map slots, then of the text pages into one list,
 * so a fault found early does not hide those of later checks.
 */
#include "content/game_data_check.h"

#include "content/map_rules.h"
#include "content/visual_content.h"

std::vector<DataFault> CheckGameData(const DataSet& set) {
    std::vector<DataFault> faults = CheckDataSet(set);
    for (int slot = 0; slot < MAPCOUNT; slot++)
        for (DataFault& fault : CheckMapSlot(set.maps[slot], slot, static_cast<int>(set.wallPages.size())))
            faults.push_back(fault);
    for (const auto& [file, text] : {std::pair<const char*, const std::string&>{"helpart.tvk", set.helpText},
                                     std::pair<const char*, const std::string&>{"endart.tvk", set.endText}}) {
        std::vector<std::string> found;
        // An empty text is skipped and adds no page faults here.
        if (!text.empty()) CheckTextPages(text, set, found);
        for (const std::string& fault : found) faults.push_back({file, "text", fault});
    }
    return faults;
}
