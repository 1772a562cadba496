#include "script/bG_ScriptArgs.h"

#include "core/messages/bV_Mediator.h"
#include "messages/bG_GameMessages.h"

namespace
{
// The argument when it is there and has a value of its own; a table or a function
// is logged as the wrong kind.
const bV_Data* ScalarArg(const bV_ScriptArgs& in, const bV_Data* pValue, unsigned uIndex, const char* sWhat,
                         const char* sExpected)
{
    if (pValue && !IsScalarData(*pValue))
    {
        in.LogWrongKind(uIndex, sWhat, sExpected);
        return nullptr;
    }
    return pValue;
}

const bV_Data* OptionalScalar(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, const char* sExpected)
{
    return ScalarArg(in, in.Optional(uIndex), uIndex, sWhat, sExpected);
}
} // namespace

const bV_Data* ValueArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, const char* sExpected)
{
    return ScalarArg(in, in.Required(uIndex, sWhat), uIndex, sWhat, sExpected);
}

std::string TextArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat)
{
    const bV_Data* pValue = ValueArg(in, uIndex, sWhat, "a text");
    return pValue ? pValue->ToString() : std::string();
}

int IntArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat)
{
    const bV_Data* pValue = ValueArg(in, uIndex, sWhat, "a number");
    return pValue ? pValue->ToInt() : 0;
}

float FloatArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat)
{
    const bV_Data* pValue = ValueArg(in, uIndex, sWhat, "a number");
    return pValue ? pValue->ToFloat() : 0.0f;
}

bool FlagArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat)
{
    const bV_Data* pValue = ValueArg(in, uIndex, sWhat, "a flag");
    return pValue && pValue->ToBool();
}

std::string OptionalTextArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, const std::string& sDefault)
{
    const bV_Data* pValue = OptionalScalar(in, uIndex, sWhat, "a text");
    return pValue ? pValue->ToString() : sDefault;
}

int OptionalIntArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, int iDefault)
{
    const bV_Data* pValue = OptionalScalar(in, uIndex, sWhat, "a number");
    return pValue ? pValue->ToInt() : iDefault;
}

float OptionalFloatArg(const bV_ScriptArgs& in, unsigned uIndex, const char* sWhat, float fDefault)
{
    const bV_Data* pValue = OptionalScalar(in, uIndex, sWhat, "a number");
    return pValue ? pValue->ToFloat() : fDefault;
}

void SendGameMessage(const bV_MessageId& id, bV_DataTable& payload)
{
    if (bV_Mediator* pMediator = bV_Mediator::GetMediator())
        pMediator->Send(id, &payload);
}

bV_Mat4 AskApplicationMatrix()
{
    bV_DataTable answer;
    SendGameMessage(Request_Application_GetMatrix, answer);
    bV_Mat4 matrix;
    const bV_Data* pMatrix = answer.Get("matrix");
    const bV_DataArray* pValues = pMatrix ? pMatrix->AsArray() : nullptr;
    if (!pValues || pValues->Count() != 16)
        return matrix;
    for (unsigned i = 0; i < 16; ++i)
        matrix.m[i] = pValues->At(i)->ToFloat();
    return matrix;
}
