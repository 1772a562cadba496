// The property table of a text object: the text, its parameters and its style.

#include <type_traits>
#include <variant>

#include "scene/text/bV_Text.h"

namespace
{
// A style field and the key it is read and written under.
struct StyleKey
{
    // The name the field is read and written under in the data table.
    const char* sKey;
    // A pointer to member of one of the three field types; the alternative held picks the Int,
    // Float or Bool getter and setter.
    std::variant<int bV_TextStyle::*, float bV_TextStyle::*, bool bV_TextStyle::*> pField;
};

// In the order they are read. The shadow's alpha has always been spelled this way
// in content.
constexpr StyleKey kStyleKeys[] = {
    {"align", &bV_TextStyle::align},
    {"align_v", &bV_TextStyle::align_v},
    {"fontsize", &bV_TextStyle::fontsize},
    {"fonttype", &bV_TextStyle::fonttype},
    {"linespacing", &bV_TextStyle::linespacing},
    {"fontcolor_r", &bV_TextStyle::fontcolor_r},
    {"fontcolor_g", &bV_TextStyle::fontcolor_g},
    {"fontcolor_b", &bV_TextStyle::fontcolor_b},
    {"display_shadow", &bV_TextStyle::display_shadow},
    {"shadow_pos_x", &bV_TextStyle::shadow_pos_x},
    {"shadow_pos_y", &bV_TextStyle::shadow_pos_y},
    {"shadow_color_r", &bV_TextStyle::shadow_color_r},
    {"shadow_color_g", &bV_TextStyle::shadow_color_g},
    {"shadow_color_b", &bV_TextStyle::shadow_color_b},
    {"shadow_aplha", &bV_TextStyle::shadow_alpha},
    {"display_outline", &bV_TextStyle::display_outline},
    {"outline_color_r", &bV_TextStyle::outline_color_r},
    {"outline_color_g", &bV_TextStyle::outline_color_g},
    {"outline_color_b", &bV_TextStyle::outline_color_b},
    {"outline_size", &bV_TextStyle::outline_size},
    {"outline_alpha", &bV_TextStyle::outline_alpha},
};

// Index i is the key of m_aParams[i]; the bound is kParamCount, so more keys than parameters do
// not compile.
const char* const kParamKeys[bV_Text::kParamCount] = {"param0", "param1", "param2", "param3", "param4"};

// Reads straight into the style field and returns the getter's result, which ReadProperties counts
// as an applied key.
bool ReadStyleKey(const bV_DataTable& table, const StyleKey& key, bV_TextStyle& rStyle)
{
    return std::visit(
        [&](auto pField) {
            using Field = std::remove_reference_t<decltype(rStyle.*pField)>;
            // Resolved at compile time for each alternative, so each instantiation calls exactly
            // one getter; bool is the only alternative left for the last branch.
            if constexpr (std::is_same_v<Field, int>)
                return table.GetInt(key.sKey, rStyle.*pField);
            else if constexpr (std::is_same_v<Field, float>)
                return table.GetFloat(key.sKey, rStyle.*pField);
            else
                return table.GetBool(key.sKey, rStyle.*pField);
        },
        key.pField);
}

void WriteStyleKey(bV_DataTable& table, const StyleKey& key, const bV_TextStyle& rStyle)
{
    // remove_cvref is needed here because rStyle is const, which makes the field const; with only
    // the reference removed, the int and float tests would not match.
    std::visit(
        [&](auto pField) {
            using Field = std::remove_cvref_t<decltype(rStyle.*pField)>;
            if constexpr (std::is_same_v<Field, int>)
                table.SetInt(key.sKey, rStyle.*pField);
            else if constexpr (std::is_same_v<Field, float>)
                table.SetFloat(key.sKey, rStyle.*pField);
            else
                table.SetBool(key.sKey, rStyle.*pField);
        },
        key.pField);
}
} // namespace

// The texture is rendered once, after all keys, when any of the text's own applied.
void bV_Text::SetProperties(const bV_DataTable& table)
{
    // Base keys apply first; the text's own keys apply on top.
    bV_Object::SetProperties(table);
    // Example: a table holding only "fontcolor_r" renders once; a table holding only base keys
    // renders nothing.
    if (ReadProperties(table))
        Rebuild();
}

bool bV_Text::ReadProperties(const bV_DataTable& table)
{
    // |= rather than ||, so every getter runs and no key is skipped after the first one applies.
    bool bApplied = table.GetBool("disprawtext", m_bRawText);
    bApplied |= table.GetInt("maxwidth", m_iMaxWidth);
    bApplied |= table.GetString("text", m_sText);
    for (int i = 0; i < kParamCount; ++i)
        bApplied |= table.GetString(kParamKeys[i], m_aParams[static_cast<size_t>(i)]);
    for (const StyleKey& key : kStyleKeys)
        bApplied |= ReadStyleKey(table, key, m_style);
    // Runs after all style keys, so the numbers are checked together once per read, whether or not
    // a style key applied.
    LimitStyle();
    return bApplied;
}

void bV_Text::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    table.SetString("text", m_sText);
    for (int i = 0; i < kParamCount; ++i)
        table.SetString(kParamKeys[i], m_aParams[static_cast<size_t>(i)]);
    table.SetBool("disprawtext", m_bRawText);
    table.SetInt("maxwidth", m_iMaxWidth);
    // Every style key is written under the same spelling it is read by, so a written table reads
    // back through this same list.
    for (const StyleKey& key : kStyleKeys)
        WriteStyleKey(table, key, m_style);
}
