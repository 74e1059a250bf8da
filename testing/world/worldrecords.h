#pragma once
// The line records of the content tool's texts: a keyword, then name=value
// fields; '#' starts a comment. Every field must be taken by the record's
// reader, so a misspelt name is an error rather than a silent default.

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using WorldRecordFields = std::map<std::string, std::string>;

// Removes and returns a field's value; empty when the record has none.
inline std::string WorldRecordTake (WorldRecordFields & fields, const char name[]) {
    auto it = fields.find(name);
    if (it == fields.end())
        return {};
    std::string value = it->second;
    fields.erase(it);
    return value;
}

// The items of a comma-joined list.
inline std::vector<std::string> WorldRecordSplit (const std::string & list) {
    std::vector<std::string> items;
    std::istringstream       in(list);
    for (std::string item; std::getline(in, item, ',');)
        items.push_back(item);
    return items;
}
// The index of name in a block's name list, appended at its end when new:
// the list keeps the order of first use.
inline unsigned WorldRecordNameIndex (std::vector<std::string> * names, const std::string & name) {
    for (unsigned i = 0; i < names->size(); ++i) {
        if ((*names)[i] == name)
            return i;
    }
    names->push_back(name);
    return (unsigned) names->size() - 1;
}

// The names joined by commas.
inline std::string WorldRecordJoin (const std::vector<std::string> & names) {
    std::string joined;
    for (const std::string & name : names)
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

// Reads one record; a fault it leaves in *fault ends the text.
using FWorldRecordReader = std::function<void(const std::string & keyword, WorldRecordFields & fields,
                                              std::string * fault)>;

// False, with the line and its fault in *error, when a record is malformed,
// its reader finds a fault or leaves a field untaken.
inline bool WorldReadRecords (const std::string & text, const FWorldRecordReader & reader, std::string * error) {
    std::istringstream lines(text);
    unsigned           number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string        keyword;
        if (!(in >> keyword))
            continue;
        WorldRecordFields fields;
        std::string       fault;
        for (std::string token; fault.empty() && in >> token;) {
            const size_t eq = token.find('=');
            if (eq == std::string::npos || !eq || eq + 1 == token.size())
                fault = "field without a value: " + token;
            else
                fields[token.substr(0, eq)] = token.substr(eq + 1);
        }
        if (fault.empty())
            reader(keyword, fields, &fault);
        if (fault.empty() && !fields.empty())
            fault = "unknown field " + fields.begin()->first;
        if (!fault.empty()) {
            *error = "line " + std::to_string(number) + ": " + fault;
            return false;
        }
    }
    return true;
}
