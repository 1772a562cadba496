/*
 * Builds the bytes of a particle file through TagStreamWriter, so tests can hand the engine's
 * reader exact input, including records with fields missing. Each struct mirrors one record: a
 * std::optional member is written only when set, while plain members are always written with their
 * defaults. Write lays out the file header and top fields, and then the resource group and the
 * emitter list in either order. Emitter, Curve and Handle each emit their fields under numeric ids
 * and close their record with End, nesting Curve and Handle inside the records that hold them.
 */
#pragma once

// A writer of ".prst" particle files, for tests only: the engine reads the format and
// never writes it. Fields left unset are left out of the stream, so tests see what the
// reader does with absent fields.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/serialize/TagStreamWriter.h"

// A key's handle; a field left unset is left out of the record.
struct PrstHandle
{
    std::optional<float> t;
    std::optional<float> v;
};

struct PrstKey
{
    float t = 0.0f;
    std::optional<float> v;
    std::optional<PrstHandle> forward;
    std::optional<PrstHandle> backward;
};

struct PrstCurve
{
    std::optional<float> delta;
    std::optional<bool> loop;
    std::vector<PrstKey> keys;
};

// Gives a curve with a single key at t 0 and no delta or loop field. For example, PrstConstant(3)
// writes one key with field 1 = 0 and field 2 = 3.
inline PrstCurve PrstConstant(float fValue)
{
    return PrstCurve{std::nullopt, std::nullopt, {PrstKey{0.0f, fValue, std::nullopt, std::nullopt}}};
}

struct PrstLink
{
    std::optional<uint16_t> index;
    // These have no optional form, so a link record always carries fields 2 to 5, with these
    // defaults when a test sets nothing.
    float fraction = 1.0f;
    float startTime = 0.0f;
    float periodTime = 0.0f;
    uint8_t startupMode = 0;
};

struct PrstMask
{
    uint16_t resIndex = 0;
    uint16_t frameIndex = 0;
    float angle = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    uint8_t blendmode = 0;
};

struct PrstEmitter
{
    std::optional<uint16_t> index;
    uint8_t posMode = 0;
    uint8_t level = 0;
    std::optional<uint16_t> resIndex;
    uint16_t frameIndex = 0;
    float lifetime = 1.0f;
    bool playing = true;
    bool loop = false;
    float preprocessTime = 0.0f;
    uint8_t blendmode = 0;
    // Group spreads by field id (21 pos ... 27 emitter_acceleration).
    std::map<uint8_t, float> groupDeltas;
    // Curves by field id (31 to 46, 51 to 63).
    std::map<uint8_t, PrstCurve> curves;
    std::vector<PrstLink> links;
    std::optional<PrstMask> mask;
};

struct PrstFile
{
    std::string tag = "rnd";
    std::optional<std::string> name;
    std::optional<std::string> ver;
    bool free = false;
    // The resource group (index, name); none when empty.
    std::vector<std::pair<uint16_t, std::string>> resources;
    // Writes the emitters before the group, which leaves them without names.
    bool emittersBeforeGroup = false;
    std::vector<PrstEmitter> emitters;
};

class PrstWriter
{
public:
    // The free flag is always written, as 0 or 1. Setting emittersBeforeGroup moves the group
    // record after the emitter list, and the final End closes the top record opened by Header.
    static std::vector<uint8_t> Write(const PrstFile& file)
    {
        TagStreamWriter w;
        w.Header(1, file.tag);
        if (file.name)
            w.Id(1).Str(*file.name);
        if (file.ver)
            w.Id(3).Str(*file.ver);
        w.Id(4).U8(file.free ? 1 : 0);
        if (!file.emittersBeforeGroup)
            Group(w, file);
        // The emitter count is written as one byte and precedes the emitter records.
        w.Id(6).U8(static_cast<uint8_t>(file.emitters.size()));
        for (const PrstEmitter& emitter : file.emitters)
            Emitter(w, emitter);
        if (file.emittersBeforeGroup)
            Group(w, file);
        w.End();
        return w.Bytes();
    }

private:
    // An empty resource list writes nothing, so no id 5 appears. Otherwise, id 5 opens a record
    // whose id 1 holds the count, and each entry follows as a nested record with index under id 1
    // and name under id 2.
    static void Group(TagStreamWriter& w, const PrstFile& file)
    {
        if (file.resources.empty())
            return;
        w.Id(5).Id(1).U16(static_cast<uint16_t>(file.resources.size()));
        for (const auto& [uIndex, sName] : file.resources)
            w.Id(1).U16(uIndex).Id(2).Str(sName).End();
        w.End();
    }

    // Group spreads and curves come from std::map, so they are written in ascending field id. For
    // example, ids 27 and 21 are written as 21 then 27.
    static void Emitter(TagStreamWriter& w, const PrstEmitter& e)
    {
        if (e.index)
            w.Id(1).U16(*e.index);
        w.Id(2).U8(e.posMode).Id(3).U8(e.level);
        if (e.resIndex)
            w.Id(4).U16(*e.resIndex);
        w.Id(5).U16(e.frameIndex).Id(6).F32(e.lifetime).Id(7).U8(e.playing ? 1 : 0).Id(8).U8(e.loop ? 1 : 0);
        w.Id(9).F32(e.preprocessTime).Id(10).U8(e.blendmode);
        for (const auto& [uId, fDelta] : e.groupDeltas)
            w.Id(uId).F32(fDelta);
        for (const auto& [uId, curve] : e.curves)
            Curve(w.Id(uId), curve);
        if (!e.links.empty())
        {
            // Each link becomes one record ended by End, following a one-byte count.
            w.Id(71).U8(static_cast<uint8_t>(e.links.size()));
            for (const PrstLink& link : e.links)
            {
                if (link.index)
                    w.Id(1).U16(*link.index);
                w.Id(2).F32(link.fraction).Id(3).F32(link.startTime).Id(4).F32(link.periodTime);
                w.Id(5).U8(link.startupMode).End();
            }
        }
        if (e.mask)
        {
            const PrstMask& m = *e.mask;
            w.Id(72).Id(1).U16(m.resIndex).Id(2).U16(m.frameIndex).Id(3).F32(m.angle).Id(4).F32(m.scaleX);
            w.Id(5).F32(m.scaleY).Id(6).U8(m.blendmode).End();
        }
        w.End();
    }

    // With neither t nor v set, only End is written, giving an empty handle record.
    static void Handle(TagStreamWriter& w, const PrstHandle& handle)
    {
        if (handle.t)
            w.Id(1).F32(*handle.t);
        if (handle.v)
            w.Id(2).F32(*handle.v);
        w.End();
    }

    // A curve with no keys and no delta or loop still writes End, leaving an empty record under
    // its id.
    static void Curve(TagStreamWriter& w, const PrstCurve& curve)
    {
        if (curve.delta)
            w.Id(1).F32(*curve.delta);
        if (curve.loop)
            w.Id(2).U8(*curve.loop ? 1 : 0);
        if (!curve.keys.empty())
        {
            w.Id(3).U8(static_cast<uint8_t>(curve.keys.size()));
            for (const PrstKey& key : curve.keys)
            {
                w.Id(1).F32(key.t);
                if (key.v)
                    w.Id(2).F32(*key.v);
                if (key.forward)
                    Handle(w.Id(3), *key.forward);
                if (key.backward)
                    Handle(w.Id(4), *key.backward);
                w.End();
            }
        }
        w.End();
    }
};
