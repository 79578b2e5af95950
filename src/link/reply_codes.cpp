#include "link/reply_codes.h"
#include <algorithm>

const std::vector<ReplyCodeGroup>& ReplyCodeGroups()
{
    static const std::vector<ReplyCodeGroup> groups = {
        {"identification, any type", {"0101"}},
        {"service data (request 02)", {"0102", "0202", "0302", "0402"}},
        {"block status (request 07)",
         {"0107", "0207", "0307", "0407", "0507", "0607", "0707", "0807", "0907", "1007"}},
        {"temperature table (request 04)", {"0104"}},
        {"time table (request 06)", {"0106"}},
        {"test and user-calibration points (requests 05 and 09)", {"0107", "0205", "0209"}},
        {"calibration data (request 08)", {"0107", "0208", "0308", "0408", "0508", "0608"}},
        {"error register (request 10)", {"0110"}},
        {"standard identifiers (request 03)", {"0107", "0203", "0303", "0403", "0503"}},
        {"short answers and calibration points without a group", {"0111", "0211", "0311", "0608"}},
        {"thermometer",
         {"0112", "0212", "0312", "0412", "0512", "0612", "0712", "0812", "0912", "1012"}},
    };
    return groups;
}

std::vector<QString> ParserReplyCodes()
{
    std::vector<QString> all;
    for (const ReplyCodeGroup& g : ReplyCodeGroups())
        for (const QString& c : g.codes)
            if (std::find(all.begin(), all.end(), c) == all.end())
                all.push_back(c);
    return all;
}
