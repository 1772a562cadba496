/*
 * Builds ".anm" byte streams from an AnmFile, a tree of plain structs whose optional members
 * decide which fields exist. Write walks the tree depth first through a TagStreamWriter. Each
 * field is written as an id followed by its value, a list is written as an id and a count followed
 * by one record per element, and End closes each nested record. Two flags, resourcesAfterObjects
 * and kindAfterKeys, move a block later in the stream. Raw byte vectors let tests splice in an
 * embedded particle system or unknown trailing fields.
 */
#pragma once

// A writer of ".anm" cut-out animation files, for tests only: the engine reads the
// format and never writes it. Optional fields left unset are left out of the stream,
// so tests see what the reader does with absent fields.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/serialize/TagStreamWriter.h"
#include "effects/particles/PrstWriter.h"

// One mesh vertex: a position and texture coordinates, written as ids 1 to 4 inside its own
// record.
struct AnmVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float tu = 0.0f;
    float tv = 0.0f;
};

// A key; each value field by its own encoding (ids 2, 9, 10; 5, 12; 7, 15).
struct AnmKey
{
    // The setters return *this, so a key can be built in one chained expression.
    explicit AnmKey(float fT = 0.0f) : t(fT) {}
    AnmKey& V(float f) { v = f; return *this; }
    AnmKey& VU8(uint8_t u) { vU8 = u; return *this; }
    AnmKey& VS16(int16_t i) { vS16 = i; return *this; }
    AnmKey& Interp(uint8_t u) { interp = u; return *this; }
    AnmKey& Tag(const std::string& s) { tag = s; return *this; }
    AnmKey& Text(const std::string& s) { text = s; return *this; }
    AnmKey& Vertices(const std::vector<AnmVertex>& v) { vertices = v; return *this; }
    AnmKey& Crop(int16_t x, int16_t y, int16_t w, int16_t h) { crop = std::array<int16_t, 4>{x, y, w, h}; return *this; }

    float t = 0.0f;
    std::optional<float> v;
    std::optional<uint8_t> vU8;
    std::optional<int16_t> vS16;
    std::optional<uint8_t> interp;
    // bmT, bmV and bmVS16 are written under ids 4, 5 and 12, and fmT, fmV and fmVS16 under ids 6,
    // 7 and 15, each only when set.
    std::optional<float> bmT;
    std::optional<float> bmV;
    std::optional<int16_t> bmVS16;
    std::optional<float> fmT;
    std::optional<float> fmV;
    std::optional<int16_t> fmVS16;
    std::vector<AnmVertex> vertices;
    std::optional<std::string> tag;
    // Text keys (written for tracks of kind 21): field 19.
    std::optional<std::string> text;
    // Written as a flag byte under id 21, then the four values under ids 22 to 25 as unsigned
    // 16-bit, so -1 goes out as 0xFFFF.
    std::optional<std::array<int16_t, 4>> crop;
};

struct AnmTrack
{
    // When absent, the track has no id 1 at all.
    std::optional<uint8_t> kind;
    // Writes the kind after the keys, which are then made without it.
    bool kindAfterKeys = false;
    std::optional<uint8_t> loop;
    // loop goes under id 2 and loopFrame under id 3, each only when set.
    std::optional<uint16_t> loopFrame;
    std::vector<AnmKey> keys;
    // Three vertex indices per triangle, each triangle its own record with ids 1 to 3.
    std::vector<std::array<uint16_t, 3>> triangles;
};

struct AnmFunctionObject
{
    uint16_t objectId = 0;
    std::vector<AnmTrack> tracks;
};

struct AnmFunction
{
    std::string name;
    // Written as a byte, 1 or 0.
    bool loop = false;
    std::vector<AnmFunctionObject> objects;
};

struct AnmText
{
    uint8_t fontIndex = 0;
    uint8_t fontSize = 0;
    uint8_t fontType = 0;
    // Signed in the struct but written as its 32-bit unsigned bit pattern under id 4.
    int32_t format = 0;
    std::optional<std::array<uint8_t, 3>> color;
    std::optional<float> lineSpacing;
    // Written as flag 11, then the four bytes under ids 12 to 15.
    std::optional<std::array<uint8_t, 4>> outline;  // r, g, b, alpha
    std::optional<uint8_t> outlineSize;
    std::optional<std::array<uint8_t, 4>> shadow;  // r, g, b, alpha
    // The two bytes go under ids 22 and 23.
    std::optional<std::array<uint8_t, 2>> shadowPos;
    int16_t x = 0;
    int16_t y = 0;
    // Written under id 33 as a 16-bit bit pattern.
    std::optional<int16_t> maxWidth;
};

struct AnmParticles
{
    // Shorthand for a particles block that carries only an embedded system and leaves the other
    // fields absent.
    static AnmParticles System(std::vector<uint8_t> vRoot)
    {
        AnmParticles particles;
        particles.system = std::move(vRoot);
        return particles;
    }

    // Written under id 1 as an unsigned 16-bit pattern of the signed value.
    std::optional<int16_t> startKey;
    std::optional<uint8_t> free;
    std::optional<uint8_t> processLoop;
    // The embedded system's root record (as PrstWriter::Root makes it).
    std::optional<std::vector<uint8_t>> system;
    // Bytes written after the known fields, before the end marker.
    std::vector<uint8_t> extra;
};

struct AnmObject
{
    // When absent, the object record starts directly with id 2.
    std::optional<uint16_t> id;
    float drawOffX = 0.0f;
    float drawOffY = 0.0f;
    uint8_t blendMode = 0;
    float posX = 0.0f;
    float posY = 0.0f;
    float posZ = 0.0f;
    std::optional<std::string> animTag;
    // Written under id 9 only when set. resTag, when set, goes later under id 17.
    std::optional<uint16_t> resIndex;
    uint16_t frame = 0;
    uint8_t subFunc = 0;
    uint8_t sbfLoop = 0;
    // Depend params: (kind, flag).
    std::vector<std::pair<uint8_t, uint8_t>> dependParams;
    std::optional<AnmParticles> particles;
    // Nested object records under id 15, each written by the same routine as a top-level object.
    std::vector<AnmObject> children;
    std::optional<AnmText> text;
    std::optional<std::string> resTag;
    float blur = 0.0f;
    uint8_t grayscale = 0;
    // Same layout as a key's crop: flag 21, then ids 22 to 25.
    std::optional<std::array<int16_t, 4>> crop;
    std::optional<std::string> blurTag;
    std::optional<std::string> grayscaleTag;
    // Bytes written before the end marker.
    std::vector<uint8_t> extra;
};

struct AnmFile
{
    // Passed to the stream header.
    std::string tag = "complex";
    // Written under id 2 only when set.
    std::optional<uint8_t> calcType;
    // The texture names (index, name); no list at all when empty.
    std::vector<std::pair<uint16_t, std::string>> resources;
    // When true, the resource list follows the objects. When false, it precedes the fonts.
    bool resourcesAfterObjects = false;
    // A std::map, so fonts are written in name order whatever order a test inserts them. The count
    // is a single byte.
    std::map<std::string, uint8_t> fonts;
    std::vector<AnmObject> objects;
    std::vector<AnmFunction> functions;
};

class AnmWriter
{
public:
    // Top-level order: header, calc type, resources (unless moved), fonts (id 6), objects (id 4,
    // U16 count), the resources here if moved, functions (id 5, U16 count), then End. Empty lists
    // write no id at all.
    static std::vector<uint8_t> Write(const AnmFile& file)
    {
        TagStreamWriter w;
        w.Header(1, file.tag);
        if (file.calcType)
            w.Id(2).U8(*file.calcType);
        if (!file.resourcesAfterObjects)
            Resources(w, file);
        if (!file.fonts.empty())
        {
            w.Id(6).U8(static_cast<uint8_t>(file.fonts.size()));
            for (const auto& [sName, uIndex] : file.fonts)
                w.Str(sName).U8(uIndex);
        }
        if (!file.objects.empty())
        {
            w.Id(4).U16(static_cast<uint16_t>(file.objects.size()));
            for (const AnmObject& object : file.objects)
                Object(w, object);
        }
        if (file.resourcesAfterObjects)
            Resources(w, file);
        if (!file.functions.empty())
        {
            w.Id(5).U16(static_cast<uint16_t>(file.functions.size()));
            for (const AnmFunction& function : file.functions)
                Function(w, function);
        }
        w.End();
        return w.Bytes();
    }

    // A particle file's root record without its stream header.
    static std::vector<uint8_t> PrstRoot(const PrstFile& file)
    {
        std::vector<uint8_t> vBytes = PrstWriter::Write(file);
        // Drops the first 3 + tag-length bytes. For a tag of "ps" that is 5 bytes, leaving the
        // root record to be spliced into an object's particles block.
        vBytes.erase(vBytes.begin(), vBytes.begin() + 3 + static_cast<long>(file.tag.size()));
        return vBytes;
    }

private:
    // Copies bytes through U8 one at a time, so they enter the stream verbatim without an id of
    // their own.
    static void Raw(TagStreamWriter& w, const std::vector<uint8_t>& vBytes)
    {
        for (uint8_t u : vBytes)
            w.U8(u);
    }

    // An empty list writes nothing, not even id 3. Otherwise: id 3, id 1 and the count, then per
    // entry a record with the index under id 1 and the name under id 2, and a final End that
    // closes the list.
    static void Resources(TagStreamWriter& w, const AnmFile& file)
    {
        if (file.resources.empty())
            return;
        w.Id(3).Id(1).U16(static_cast<uint16_t>(file.resources.size()));
        for (const auto& [uIndex, sName] : file.resources)
            w.Id(1).U16(uIndex).Id(2).Str(sName).End();
        w.End();
    }

    // Fields are written in id order except that optional ones are skipped. extra goes just before
    // the closing End, so tests can append fields the reader does not know.
    static void Object(TagStreamWriter& w, const AnmObject& o)
    {
        if (o.id)
            w.Id(1).U16(*o.id);
        w.Id(2).F32(o.drawOffX).Id(3).F32(o.drawOffY).Id(4).U8(o.blendMode);
        w.Id(5).F32(o.posX).Id(6).F32(o.posY).Id(7).F32(o.posZ);
        if (o.animTag)
            w.Id(8).Str(*o.animTag);
        if (o.resIndex)
            w.Id(9).U16(*o.resIndex);
        w.Id(10).U16(o.frame).Id(11).U8(o.subFunc).Id(12).U8(o.sbfLoop);
        if (!o.dependParams.empty())
        {
            w.Id(13).U8(static_cast<uint8_t>(o.dependParams.size()));
            for (const auto& [uKind, uFlag] : o.dependParams)
                w.Id(1).U8(uKind).Id(2).U8(uFlag).End();
        }
        if (o.particles)
            Particles(w.Id(14), *o.particles);
        if (!o.children.empty())
        {
            w.Id(15).U16(static_cast<uint16_t>(o.children.size()));
            for (const AnmObject& child : o.children)
                Object(w, child);
        }
        if (o.text)
            Text(w.Id(16), *o.text);
        if (o.resTag)
            w.Id(17).Str(*o.resTag);
        w.Id(18).F32(o.blur).Id(19).U8(o.grayscale);
        if (o.crop)
        {
            w.Id(21).U8(1);
            for (uint8_t i = 0; i < 4; ++i)
                w.Id(static_cast<uint8_t>(22 + i)).U16(static_cast<uint16_t>((*o.crop)[i]));
        }
        if (o.blurTag)
            w.Id(31).Str(*o.blurTag);
        if (o.grayscaleTag)
            w.Id(32).Str(*o.grayscaleTag);
        Raw(w, o.extra);
        w.End();
    }

    static void Particles(TagStreamWriter& w, const AnmParticles& p)
    {
        if (p.startKey)
            w.Id(1).U16(static_cast<uint16_t>(*p.startKey));
        if (p.free)
            w.Id(2).U8(*p.free);
        if (p.processLoop)
            w.Id(3).U8(*p.processLoop);
        // The system bytes follow id 11 raw, with no length prefix.
        if (p.system)
            Raw(w.Id(11), *p.system);
        Raw(w, p.extra);
        w.End();
    }

    static void Text(TagStreamWriter& w, const AnmText& t)
    {
        w.Id(1).U8(t.fontIndex).Id(2).U8(t.fontSize).Id(3).U8(t.fontType).Id(4).U32(static_cast<uint32_t>(t.format));
        if (t.color)
            w.Id(5).U8((*t.color)[0]).Id(6).U8((*t.color)[1]).Id(7).U8((*t.color)[2]);
        // Ids 8 and 9 always carry the fixed values 3 and 4. No field of AnmText sets them.
        w.Id(8).U16(3).Id(9).U16(4);
        if (t.lineSpacing)
            w.Id(10).F32(*t.lineSpacing);
        if (t.outline)
        {
            w.Id(11).U8(1);
            for (uint8_t i = 0; i < 4; ++i)
                w.Id(static_cast<uint8_t>(12 + i)).U8((*t.outline)[i]);
        }
        if (t.outlineSize)
            w.Id(16).U8(*t.outlineSize);
        if (t.shadow)
        {
            w.Id(17).U8(1);
            for (uint8_t i = 0; i < 4; ++i)
                w.Id(static_cast<uint8_t>(18 + i)).U8((*t.shadow)[i]);
        }
        if (t.shadowPos)
            w.Id(22).U8((*t.shadowPos)[0]).Id(23).U8((*t.shadowPos)[1]);
        // Coordinates go out as 16-bit bit patterns, so x = -2 is written as 0xFFFE.
        w.Id(31).U16(static_cast<uint16_t>(t.x)).Id(32).U16(static_cast<uint16_t>(t.y));
        if (t.maxWidth)
            w.Id(33).U16(static_cast<uint16_t>(*t.maxWidth));
        w.End();
    }

    // Name under id 1 and loop byte under id 2, then under id 3 the object count and one record
    // per object. Each object record holds the object id, a one-byte track count, the tracks, and
    // its own End. A final End closes the function.
    static void Function(TagStreamWriter& w, const AnmFunction& f)
    {
        w.Id(1).Str(f.name).Id(2).U8(f.loop ? 1 : 0);
        w.Id(3).U16(static_cast<uint16_t>(f.objects.size()));
        for (const AnmFunctionObject& object : f.objects)
        {
            w.Id(1).U16(object.objectId).Id(2).U8(static_cast<uint8_t>(object.tracks.size()));
            for (const AnmTrack& track : object.tracks)
                Track(w, track);
            w.End();
        }
        w.End();
    }

    static void Track(TagStreamWriter& w, const AnmTrack& track)
    {
        // With kindAfterKeys set, id 1 is skipped here and written after the keys and triangles
        // instead, to test a reader that meets the kind late.
        if (track.kind && !track.kindAfterKeys)
            w.Id(1).U8(*track.kind);
        if (track.loop)
            w.Id(2).U8(*track.loop);
        if (track.loopFrame)
            w.Id(3).U16(*track.loopFrame);
        if (!track.keys.empty())
        {
            w.Id(4).U16(static_cast<uint16_t>(track.keys.size()));
            for (const AnmKey& key : track.keys)
                Key(w, key);
        }
        if (!track.triangles.empty())
        {
            w.Id(5).U16(static_cast<uint16_t>(track.triangles.size()));
            for (const auto& triangle : track.triangles)
                w.Id(1).U16(triangle[0]).Id(2).U16(triangle[1]).Id(3).U16(triangle[2]).End();
        }
        if (track.kind && track.kindAfterKeys)
            w.Id(1).U8(*track.kind);
        w.End();
    }

    static void Key(TagStreamWriter& w, const AnmKey& k)
    {
        // Time under id 1 is always written. Every other field appears only when set, with
        // vertices as a counted list under id 8, tag under 18, text under 19 and crop under 21 to
        // 25.
        w.Id(1).F32(k.t);
        if (k.v)
            w.Id(2).F32(*k.v);
        if (k.vU8)
            w.Id(9).U8(*k.vU8);
        if (k.vS16)
            w.Id(10).U16(static_cast<uint16_t>(*k.vS16));
        if (k.interp)
            w.Id(3).U8(*k.interp);
        if (k.bmT)
            w.Id(4).F32(*k.bmT);
        if (k.bmV)
            w.Id(5).F32(*k.bmV);
        if (k.bmVS16)
            w.Id(12).U16(static_cast<uint16_t>(*k.bmVS16));
        if (k.fmT)
            w.Id(6).F32(*k.fmT);
        if (k.fmV)
            w.Id(7).F32(*k.fmV);
        if (k.fmVS16)
            w.Id(15).U16(static_cast<uint16_t>(*k.fmVS16));
        if (!k.vertices.empty())
        {
            w.Id(8).U16(static_cast<uint16_t>(k.vertices.size()));
            for (const AnmVertex& v : k.vertices)
                w.Id(1).F32(v.x).Id(2).F32(v.y).Id(3).F32(v.tu).Id(4).F32(v.tv).End();
        }
        if (k.tag)
            w.Id(18).Str(*k.tag);
        if (k.text)
            w.Id(19).Str(*k.text);
        if (k.crop)
        {
            w.Id(21).U8(1);
            for (uint8_t i = 0; i < 4; ++i)
                w.Id(static_cast<uint8_t>(22 + i)).U16(static_cast<uint16_t>((*k.crop)[i]));
        }
        // Closes the key's record. Unlike objects and particles, keys have no extra bytes before
        // it.
        w.End();
    }
};
