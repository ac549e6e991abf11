/*
 * Keeps an snmpsim recording in a map keyed by each OID's numeric arcs, so that the map's
 * lexicographic vector order is numeric OID order: 1.3.6.1.2 sorts before 1.3.6.1.10, and a parent
 * sorts just before its children. Every edit and query turns its dotted text into that key with
 * keyOf, and text() writes the lines back in key order.
 */
#include "Snmprec.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

Snmprec::Key Snmprec::keyOf(const std::string& oid)
{
    Key key;
    std::string arc;
    std::istringstream in(oid);
    // Empty arcs are skipped, so a leading dot or doubled dots are accepted: ".1.3.6" gives {1, 3,
    // 6}.
    while (std::getline(in, arc, '.')) {
        if (arc.empty())
            continue;
        size_t used = 0;
        const unsigned long n = std::stoul(arc, &used);
        // stoul stops at the first non-digit, so "3a" has used == 1 and is refused here.
        if (used != arc.size())
            throw std::invalid_argument("not a numeric OID: " + oid);
        key.push_back(n);
    }
    if (key.empty())
        throw std::invalid_argument("empty OID");
    return key;
}

std::string Snmprec::textOf(const Key& key)
{
    std::string out;
    for (size_t i = 0; i < key.size(); ++i) {
        if (i)
            out += '.';
        out += std::to_string(key[i]);
    }
    return out;
}

Snmprec Snmprec::fromText(const std::string& text)
{
    Snmprec rec;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first two bars split the line, so the value may hold bars: "1.3|4|a|b" gives
        // tag "4" and value "a|b". A repeated OID replaces the earlier line through set.
        const size_t a = line.find('|');
        const size_t b = a == std::string::npos ? a : line.find('|', a + 1);
        if (b == std::string::npos)
            throw std::invalid_argument("not an snmprec line: " + line);
        rec.set(line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1));
    }
    return rec;
}

Snmprec Snmprec::fromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read recording " + path);
    std::ostringstream all;
    all << in.rdbuf();
    return fromText(all.str());
}

Snmprec& Snmprec::set(const std::string& oid, const std::string& tag, const std::string& value)
{
    objects_[keyOf(oid)] = Object{tag, value};
    return *this;
}

Snmprec& Snmprec::remove(const std::string& oid)
{
    objects_.erase(keyOf(oid));
    return *this;
}

Snmprec& Snmprec::removeSubtree(const std::string& oid)
{
    const Key root = keyOf(oid);
    // Descendants sort right after the root, so the loop starts at the root or its first
    // descendant and stops at the first key without the root as prefix: for root {1,3,6},
    // {1,3,6,2} goes and {1,3,60} stops it.
    for (auto it = objects_.lower_bound(root); it != objects_.end();) {
        if (it->first.size() < root.size() || !std::equal(root.begin(), root.end(), it->first.begin()))
            break;
        it = objects_.erase(it);
    }
    return *this;
}

Snmprec& Snmprec::withOwnAddress(const std::string& address)
{
    // ipAdEntAddr.<address> = IpAddress <address>
    return set("1.3.6.1.2.1.4.20.1.1." + address, "64", address);
}

bool Snmprec::has(const std::string& oid) const
{
    return objects_.count(keyOf(oid)) != 0;
}

std::string Snmprec::value(const std::string& oid) const
{
    const auto it = objects_.find(keyOf(oid));
    // An absent object and an empty value both give "", so only has() tells them apart.
    return it == objects_.end() ? std::string() : it->second.value;
}

std::string Snmprec::text() const
{
    std::string out;
    for (const auto& [key, object] : objects_)
        out += textOf(key) + "|" + object.tag + "|" + object.value + "\n";
    return out;
}

} // namespace testsupport
