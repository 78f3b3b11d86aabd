#pragma once

#include <cstdint>
#include <string>

// The parsed form of a target's attribute text (dt_tgt_attributes): its
// colour, owner, identifier quoting and temporary database.
struct structQxlTargetAttributes {
    std::string text;  // the raw attribute text
    int32_t color = 0;  // TGTCOLOR
    std::string owner;  // TGTOWNER
    std::string encapsulation;  // TGTENCAP: two double quotes turn identifier quoting on
    std::string tempDatabase;  // TGTTEMPDB

    bool QuotesIdentifiers() const { return encapsulation == "\"\""; }
};
