// The property table of a scene object: what scripts and module files read and write.

#include <algorithm>

#include "core/log/bV_Log.h"
#include "scene/object/bV_Object.h"

namespace
{
void ReadFloat(const bV_DataTable& table, const char* sKey, float& fOut)
{
    table.GetFloat(sKey, fOut);
}

void ReadRect(const bV_DataTable& table, const char* sPrefix, bV_Rect& rect)
{
    const std::string sBase(sPrefix);
    ReadFloat(table, (sBase + "_x").c_str(), rect.x);
    ReadFloat(table, (sBase + "_y").c_str(), rect.y);
    ReadFloat(table, (sBase + "_w").c_str(), rect.w);
    ReadFloat(table, (sBase + "_h").c_str(), rect.h);
}

// True when the table gives a tag other than the current one.
bool ReadAnimTag(const bV_DataTable& table, std::string& sTag)
{
    std::string sNew;
    if (!table.GetString("anim_tag", sNew) || sNew == sTag)
        return false;
    sTag = sNew;
    return true;
}

// A copy of a table; any other value clears the user data (null). A list is most
// likely data meant to be kept, so its loss is told.
bV_DataTable* CopyUserData(const bV_Data& value, const std::string& sObject)
{
    if (const bV_DataTable* pTable = value.AsTable())
        return new bV_DataTable(*pTable);
    if (value.AsArray())
        Log("Warning: %s: user_data is a list, not a table with named keys; the object's user data is cleared",
            sObject.c_str());
    return nullptr;
}

void WriteRect(bV_DataTable& table, const char* sPrefix, const bV_Rect& rect)
{
    const std::string sBase(sPrefix);
    table.SetFloat(sBase + "_x", rect.x);
    table.SetFloat(sBase + "_y", rect.y);
    table.SetFloat(sBase + "_w", rect.w);
    table.SetFloat(sBase + "_h", rect.h);
}
} // namespace

// The keys in the order they are applied: the rectangles' values only count once
// their flags (read just before them) are on. A missing key changes nothing. A
// protected object keeps its name whatever writes the table (a script call, a tween
// of "name"): its program finds it by that name.
void bV_Object::SetProperties(const bV_DataTable& table)
{
    std::string sName;
    if (table.GetString("name", sName) && sName != m_sName)
    {
        if (m_bProtected)
            Log("Error: the scene root %s can not be renamed", m_sName.c_str());
        else
            SetName(sName);
    }
    ReadFloat(table, "pos_x", m_fPosX);
    ReadFloat(table, "pos_y", m_fPosY);
    if (table.GetFloat("pos_z", m_fPosZ))
        NoteNewPosZ();
    ReadFloat(table, "ang", m_fAngle);
    ReadFloat(table, "scale_x", m_fScaleX);
    ReadFloat(table, "scale_y", m_fScaleY);
    ReadFloat(table, "alp", m_state.alpha);
    ReadFloat(table, "color_r", m_state.colorR);
    ReadFloat(table, "color_g", m_state.colorG);
    ReadFloat(table, "color_b", m_state.colorB);
    table.GetInt("blendmode", m_state.blendmode);
    ReadFloat(table, "blur_radius", m_fBlurRadius);
    table.GetBool("grayscale", m_bGrayscale);
    table.GetInt("attachtype", m_iAttachType);
    const bool bTagChanged = ReadAnimTag(table, m_sAnimTag);
    table.GetBool("active", m_bActive);
    table.GetBool("input", m_bInput);
    table.GetBool("visible", m_bVisible);
    table.GetBool("drag", m_bDrag);
    table.GetBool("realdrag", m_bRealDrag);
    table.GetBool("inputrect_init", m_bInputRectInit);
    if (m_bInputRectInit)
        ReadRect(table, "inputrect", m_inputRect);
    table.GetBool("croprect_init", m_bCropRectInit);
    if (m_bCropRectInit)
        ReadRect(table, "croprect", m_cropRect);
    ReadFloat(table, "drawoff_x", m_state.drawoffX);
    ReadFloat(table, "drawoff_y", m_state.drawoffY);
    for (int i = 0; i < kObjectEventCount; ++i)
        table.GetFunction(kObjectEventKeys[i], m_aHandlers[static_cast<size_t>(i)]);
    if (const bV_Data* pUserData = table.Get("user_data"))
        m_pUserData.reset(CopyUserData(*pUserData, m_sName));
    m_bLocalDirty = true;
    if (bTagChanged && m_pParent)
        m_pParent->OnChildAnimTagChanged(this);
    // Last: a video's new res withdraws its old subtitle, whose listeners may delete it.
    std::string sRes;
    if (table.GetString("res", sRes))
    {
        std::replace(sRes.begin(), sRes.end(), '\\', '/');
        SetRes(sRes);
    }
}

void bV_Object::OnChildAnimTagChanged(bV_Object* /*pChild*/)
{
}

void bV_Object::GetProperties(bV_DataTable& table, bool bFull)
{
    table.SetString("name", m_sName);
    table.SetFloat("pos_x", m_fPosX);
    table.SetFloat("pos_y", m_fPosY);
    table.SetFloat("pos_z", m_fPosZ);
    table.SetFloat("ang", m_fAngle);
    table.SetFloat("scale_x", m_fScaleX);
    table.SetFloat("scale_y", m_fScaleY);
    table.SetFloat("alp", m_state.alpha);
    table.SetFloat("color_r", m_state.colorR);
    table.SetFloat("color_g", m_state.colorG);
    table.SetFloat("color_b", m_state.colorB);
    table.SetInt("blendmode", m_state.blendmode);
    table.SetFloat("blur_radius", m_fBlurRadius);
    table.SetBool("grayscale", m_bGrayscale);
    table.SetInt("attachtype", m_iAttachType);
    table.SetString("anim_tag", m_sAnimTag);
    table.SetBool("active", m_bActive);
    table.SetBool("input", m_bInput);
    table.SetBool("visible", m_bVisible);
    table.SetBool("drag", m_bDrag);
    table.SetBool("realdrag", m_bRealDrag);
    table.SetBool("inputrect_init", m_bInputRectInit);
    if (m_bInputRectInit)
        WriteRect(table, "inputrect", m_inputRect);
    table.SetBool("croprect_init", m_bCropRectInit);
    if (m_bCropRectInit)
        WriteRect(table, "croprect", m_cropRect);
    table.SetFloat("drawoff_x", m_state.drawoffX);
    table.SetFloat("drawoff_y", m_state.drawoffY);
    for (int i = 0; i < kObjectEventCount; ++i)
        table.SetClone(kObjectEventKeys[i], &m_aHandlers[static_cast<size_t>(i)]);
    table.SetString("res", m_sRes);
    if (!bFull)
        return;
    if (m_pUserData)
        table.SetClone("user_data", m_pUserData.get());
    const bV_Rect drawRect = GetDrawRect();
    table.SetFloat("draw_width", drawRect.w);
    table.SetFloat("draw_height", drawRect.h);
}
