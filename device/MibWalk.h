#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSnmpSession;

// A walk of every object one agent answers for, one SNMPv1 GETNEXT at a time,
// for the MIB walk tool. Unlike the device record's walks it has no subtree:
// it goes on past the end of every subtree, and reports each request's
// outcome (a value, an error status or no answer) so that the caller decides
// when to end.
class TMibWalkSession {
public:
    // Outcome of one GETNEXT.
    struct Step {
        // NotIncreasing: a reply whose name is not after the one asked; a walk
        // that went on from it would ask the same again, or go round for ever.
        enum class Kind { Value, ErrorStatus, Failed, NotIncreasing };
        Kind kind = Kind::Failed;
        std::string oid;       // dotted decimal, no leading dot: the binding after the request
        std::string asked;     // for NotIncreasing: the name the request asked after
        int type = 0;          // ASN type number of the value
        bool hex = false;      // the value text is hexadecimal
        std::string text;      // the value text (see MibValueText)
        long errorStatus = 0;  // for ErrorStatus
    };

    TMibWalkSession();
    ~TMibWalkSession();
    TMibWalkSession(const TMibWalkSession&) = delete;
    TMibWalkSession& operator=(const TMibWalkSession&) = delete;

    // Opens a session to UDP 161 of `host`. False when the session cannot be opened.
    bool Open(const std::string& host, const std::string& community, int timeOutMs, int retries);
    // The identifier the walk starts from (".1.3.1" and the like). False when it does not convert.
    bool SetStart(const std::string& oidText);
    // One GETNEXT with the current binding; a reply replaces the binding,
    // unless its value's name is not after the binding (NotIncreasing).
    Step Next();
    void Close();

private:
    std::unique_ptr<TSnmpSession> session_;
    std::vector<unsigned long> current_;
};

// The value text of a binding by its type number; `hex` tells whether it is
// hexadecimal. Integers come as `integer` (the 32 or 64 bits the agent sent),
// strings and addresses as `bytes`. Unknown types and malformed values give "".
std::string MibValueText(int type, int64_t integer, const std::vector<uint8_t>& bytes, bool& hex);

// The line of the walk window for one step:
//   value:  oid " : " type " : " hexflag " : " text
//   error:  "**Error " status " retrieving - " oid
//   failed: "**SNMPAPI Error retrieving - " oid
//   not increasing: "**OID not increasing - " oid " is not after " asked
std::string MibWalkLine(const TMibWalkSession::Step& step);
