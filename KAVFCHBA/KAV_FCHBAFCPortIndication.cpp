#include "KAV_FCHBAFCPortIndication.h"

#include "KAVPhysloc.h"
#include "KAVUtil.h"

namespace KAV {

const std::string KAV_FCHBAFCPortIndication::_name = "KAV_FCHBAFCPortIndication";

namespace {

const uint32_t portStateTrap = 16028;
const int portStateTrapFlags = 8;
const int controllerModel = 18;
const char* const controllerTable = "1.3.6.1.4.1.47011.16.2.7.1.1.";
const unsigned indicationOIDs = 10;

// A binding's text: at most 47 bytes, so that its terminating zero fits.
varbind fcText(const std::string& oid, const std::string& text)
{
    return textBinding(oid, text.substr(0, 47));
}

} // namespace

KAV_FCHBAFCPortIndication::KAV_FCHBAFCPortIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "FCHBAFCPort", FCHBAHeartBeat, indicationOIDs)
{
}

TrapPlan KAV_FCHBAFCPortIndication::trapPlan(int event, const FcEventData& d)
{
    TrapPlan plan;
    if (event >= FcHbaPortStateUnknown && event <= FcHbaPortStateLoopback) {
        plan = TrapPlan::withCommonParts(portStateTrap, portStateTrapFlags, indicationOIDs);
        plan.bindings.back() = fcText("1.3.6.1.2.1.1.5", KAVUtil::getHostName());
        std::string n = std::to_string(d.controllerIndex);
        auto column = [&](int c) { return controllerTable + std::to_string(c) + ".0"; };
        plan.addNumber("vlrFcaHostCntlrIndex", d.controllerIndex);
        plan.bindings.push_back(integerBinding(std::string(controllerTable) + "0." + n, d.controllerIndex));
        plan.addText("vlrFcaHostCntlrHwLocation", d.physicalLocation);
        plan.bindings.push_back(fcText(column(11) + "." + n, d.physicalLocation));
        plan.addNumber("vlrFcaHostCntlrStatus", d.controllerStatus);
        plan.bindings.push_back(integerBinding(column(4) + "." + n, d.controllerStatus));
        plan.addNumber("vlrFcaHostCntlrModel", controllerModel);
        plan.bindings.push_back(integerBinding(column(3) + "." + n, controllerModel));
        plan.addText("vlrFcaHostCntlrSerialNumber", d.serialNumber);
        plan.bindings.push_back(fcText(column(10) + "." + n, d.serialNumber));
        plan.addText("vlrFcaHostCntlrWorldWideName", d.nodeWWN);
        plan.bindings.push_back(fcText(column(6) + "." + n, d.nodeWWN));
        plan.addText("vlrFcaHostCntlrWorldWidePortName", d.portWWN);
        plan.bindings.push_back(fcText(column(12) + "." + n, d.portWWN));
        const int columns[] = {0, 11, 4, 10, 6, 12, 3};
        for (int i = 0; i < 7; ++i)
            plan.oids[3 + i] = std::string(controllerTable) + std::to_string(columns[i]) + (i == 0 ? "" : ".0") + "." + n;
    }
    plan.otherEventCategory = event == FcCollectionPolicyChanged;
    plan.offerToEnclosure = true;
    if (!d.physicalLocation.empty()) {
        if (KAVPhysloc::isTarnwick())
            plan.hwPhysicalLocation = d.physicalLocation;
        else
            plan.hwLogicalLocation = d.physicalLocation;
    }
    plan.hwPartNumber = d.partNumber;
    if (!d.firmwareVersion.empty())
        plan.hwFirmwareVersion = "FC Controller:" + d.firmwareVersion;
    plan.hwManufacturer = d.manufacturer;
    if (!d.serialNumber.empty())
        plan.hwSerialNumber = "FC Controller:" + d.serialNumber;
    plan.deviceModel = d.deviceModel;
    return plan;
}

void KAV_FCHBAFCPortIndication::sendIndication(int event, const FcEventData& data, const CmpiCpp::CmpiContext& context)
{
    const std::string& element = data.collectionElement.empty() ? data.portElement : data.collectionElement;
    send(event, data.portNumber, element, trapPlan(event, data), context);
}

} // namespace KAV
