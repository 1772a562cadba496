#pragma once

#include <string>

// A named message. Identity is the object itself: two ids are the same message only
// when they are the same object. Ids are normally static objects, so that every name
// the engine and the game define is registered before the engine starts.
class bV_MessageId
{
public:
    // Registers the id under its name, replacing whatever id the name mapped to.
    explicit bV_MessageId(std::string sName);
    // Erases the registry entry of the name, whichever id it holds by then.
    virtual ~bV_MessageId();

    bV_MessageId(const bV_MessageId&) = delete;
    bV_MessageId& operator=(const bV_MessageId&) = delete;

    const std::string& GetName() const { return m_sName; }
    bool IsSame(const bV_MessageId* pOther) const { return this == pOther; }
    bool IsSame(const bV_MessageId& other) const { return this == &other; }

    // The id registered under the name, or null.
    static const bV_MessageId* Find(const std::string& sName);

    // Sets the Lua global of this name to the name itself, so that a script can name the
    // message by the bare identifier. A global that already holds a value is left alone.
    void PublishToScript() const;
    // Publishes every registered name, in ascending name order.
    static void PublishAllToScript();

private:
    std::string m_sName;
};
