#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// An snmpsim recording ("OID|TAG|VALUE" per line) that a test can edit before
// an agent serves it. Objects are kept in numeric OID order, as snmpsim needs.
class Snmprec {
public:
    Snmprec() = default;
    static Snmprec fromFile(const std::string& path);  // throws when unreadable
    static Snmprec fromText(const std::string& text);

    // Adds the object or replaces its type and value. The OID may carry a leading dot.
    Snmprec& set(const std::string& oid, const std::string& tag, const std::string& value);
    Snmprec& setText(const std::string& oid, const std::string& text) { return set(oid, "4", text); }
    Snmprec& setInteger(const std::string& oid, long long value) { return set(oid, "2", std::to_string(value)); }
    Snmprec& setHex(const std::string& oid, const std::string& hex) { return set(oid, "4x", hex); }
    Snmprec& remove(const std::string& oid);
    // Removes every object at or below the OID.
    Snmprec& removeSubtree(const std::string& oid);

    // The device's own address row of ipAdEntAddr, which the scan's probe checks.
    Snmprec& withOwnAddress(const std::string& address);

    bool has(const std::string& oid) const;
    std::string value(const std::string& oid) const;
    size_t size() const { return objects_.size(); }
    std::string text() const;

private:
    struct Object {
        std::string tag;
        std::string value;
    };
    using Key = std::vector<unsigned long>;
    static Key keyOf(const std::string& oid);
    static std::string textOf(const Key& key);
    std::map<Key, Object> objects_;
};

} // namespace testsupport
