/*
 * Wraps a particle implementation in a scene object: LoadRes reads the res file once and adopts
 * whatever kind it names, and the other overrides do the base work first and then forward to the
 * implementation when one exists. Two flags guard resource and graphics loading, so repeated calls
 * are no-ops and the destructor unloads graphics only when they were loaded. Reset, UnloadRes and
 * each new LoadRes drop the implementation, so it never outlives the resource it came from.
 */
#include "effects/particles/bV_ParticleSystem.h"

#include <tinyxml2.h>

#include "core/files/bV_FileManager.h"
#include "core/log/bV_Log.h"
#include "core/serialize/bV_ByteBuffer.h"
#include "core/serialize/bV_ByteReader.h"
#include "effects/particles/bV_PartSysKinds.h"
#include "effects/particles/bV_ParticleXml.h"

bV_ParticleSystem::bV_ParticleSystem() = default;

bV_ParticleSystem::~bV_ParticleSystem()
{
    // Graphics go first, while the implementation still exists to release them.
    if (m_bGraphicsLoaded && m_pImpl)
        m_pImpl->UnloadGraphic();
    m_bGraphicsLoaded = false;
    m_pImpl.reset();
    m_bResLoaded = false;
}

void bV_ParticleSystem::SetProperties(const bV_DataTable& table)
{
    bV_Object::SetProperties(table);
    if (m_pImpl)
        m_pImpl->SetProperties(table);
}

void bV_ParticleSystem::GetProperties(bV_DataTable& table, bool bFull)
{
    bV_Object::GetProperties(table, bFull);
    if (m_pImpl)
        m_pImpl->GetProperties(table, bFull);
}

std::string bV_ParticleSystem::GetTypeName() const
{
    return "partsys";
}

void bV_ParticleSystem::Reset()
{
    bV_Object::Reset();
    // The base forgets that a resource was loaded, so the implementation goes with it.
    m_pImpl.reset();
}

void bV_ParticleSystem::LoadRes()
{
    if (m_bResLoaded)
        return;
    // The flag is set before reading, so a missing or broken file is not read again until
    // UnloadRes clears it.
    m_bResLoaded = true;
    m_pImpl.reset();
    if (!LoadBinaryFile())
        LoadXmlFile();
}

void bV_ParticleSystem::UnloadRes()
{
    if (!m_bResLoaded)
        return;
    m_pImpl.reset();
    m_bResLoaded = false;
}

void bV_ParticleSystem::LoadGraphic()
{
    if (m_bGraphicsLoaded)
        return;
    // Set even without an implementation, so repeated calls stay no-ops.
    m_bGraphicsLoaded = true;
    if (m_pImpl)
        m_pImpl->LoadGraphic();
}

void bV_ParticleSystem::UnloadGraphic()
{
    if (!m_bGraphicsLoaded)
        return;
    if (m_pImpl)
        m_pImpl->UnloadGraphic();
    m_bGraphicsLoaded = false;
}

void bV_ParticleSystem::Process(const bV_FrameInfo& frameInfo)
{
    bV_Object::Process(frameInfo);
    if (m_pImpl)
        m_pImpl->Update(frameInfo);
}

void bV_ParticleSystem::DrawSelf(bV_Render* pRender, const bV_RenderState& state)
{
    if (m_pImpl && pRender)
        m_pImpl->Draw(*pRender, state);
}

void bV_ParticleSystem::LogInfo(bool bSkip, const std::string& sIndent)
{
    if (bSkip)
        return;
    bV_Object::LogInfo(bSkip, sIndent);
    // Prints 0 for playing when there is no implementation.
    Log("%s  - ; playing=%d", sIndent.c_str(), m_pImpl && m_pImpl->IsPlaying() ? 1 : 0);
}

void bV_ParticleSystem::Adopt(bV_PartSysImpl* pImpl)
{
    // Takes ownership of pImpl and replaces any earlier one; null leaves the object empty.
    m_pImpl.reset(pImpl);
    if (m_pImpl)
        m_pImpl->SetOwner(this);
}

bool bV_ParticleSystem::LoadBinaryFile()
{
    bV_FileManager* pFiles = GetFileManager();
    const std::string sPath = m_sRes + ".prst";
    bV_ByteBuffer buffer;
    // A missing manager, a nonzero answer from Exists or a failed read returns false, and the
    // caller then tries the XML file.
    if (!pFiles || pFiles->Exists(sPath) != 0 || pFiles->ReadToBuffer(sPath, buffer) != bV_FileRead)
        return false;
    bV_ByteReader reader(&buffer);
    std::string sTag;
    if (!reader.ReadTag(sTag))
    {
        Log("Error: particle file %s has no kind tag.", sPath.c_str());
        // True although nothing was adopted: a binary file that is present but unusable keeps the
        // XML from being read.
        return true;
    }
    if (sTag != "rnd")
    {
        Log("Error: particle file %s is of kind \"%s\", not \"rnd\".", sPath.c_str(), sTag.c_str());
        return true;
    }
    Adopt(CreatePartSysImpl(sTag));
    if (m_pImpl && !m_pImpl->LoadBinary(reader))
    {
        Log("Error: particle file %s is damaged.", sPath.c_str());
        // A damaged file leaves no half-loaded implementation behind.
        m_pImpl.reset();
    }
    return true;
}

void bV_ParticleSystem::LoadXmlFile()
{
    bV_FileManager* pFiles = GetFileManager();
    const std::string sPath = m_sRes + ".xml";
    std::vector<uint8_t> vBytes;
    if (!pFiles || pFiles->Read(sPath, vBytes, bV_StoragePlain) != bV_FileRead)
        return;
    tinyxml2::XMLDocument document;
    if (!ParseParticleXml(document, std::string(vBytes.begin(), vBytes.end())))
    {
        Log("Error: particle file %s is not valid XML: %s", sPath.c_str(), document.ErrorStr());
        return;
    }
    const tinyxml2::XMLElement* pRoot = document.RootElement();
    if (!pRoot || std::string(pRoot->Name()) != "ps")
    {
        Log("Error: particle file %s has no root element \"ps\".", sPath.c_str());
        return;
    }
    const char* sType = pRoot->Attribute("type");
    // With no type attribute the scripted kind is used.
    const std::string sKind = sType ? sType : "complex";
    Adopt(CreatePartSysImpl(sKind));
    if (!m_pImpl)
    {
        Log("Error: particle file %s names the unknown type \"%s\".", sPath.c_str(), sKind.c_str());
        return;
    }
    m_pImpl->LoadXml(pRoot);
}
