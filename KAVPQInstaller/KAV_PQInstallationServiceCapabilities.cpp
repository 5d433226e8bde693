#include "KAV_PQInstallationServiceCapabilities.h"

#include <vector>

#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_PQInstallationServiceCapabilities::_name = "KAV_PQInstallationServiceCapabilities";

namespace {

const char* const kCaption = "Capabilities for Pakkit Software Installation Service";

CmpiArray uint16s(const std::vector<CMPIUint16>& values) {
  CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), unsigned(values.size()), CMPI_uint16);
  for (size_t i = 0; i < values.size(); ++i) a.setElementAt(unsigned(i), values[i]);
  return a;
}

}  // namespace

KAV_PQInstallationServiceCapabilities::KAV_PQInstallationServiceCapabilities(Logger& log,
                                                                             const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)) {
  _log.info("cxtor()");
}

KAV_PQInstallationServiceCapabilities::~KAV_PQInstallationServiceCapabilities() { _log.info("dxtor()"); }

CmpiObjectPath KAV_PQInstallationServiceCapabilities::getPath() {
  CmpiObjectPath path = classPath(_nameSpace, _name);
  path.addKey("InstanceID", "QNZ:1");
  return path;
}

CmpiInstance KAV_PQInstallationServiceCapabilities::getInstance() {
  CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
  inst.addProperty("InstanceID", "QNZ:1");
  inst.addProperty("Caption", kCaption);
  inst.addProperty("ElementName", kCaption);
  inst.addProperty("Description", kCaption);
  inst.addProperty("SupportedAsynchronousActions", uint16s({PQISCActionsURI}));
  inst.addProperty("SupportedSynchronousActions", uint16s({PQISCActionsNone}));
  inst.addProperty("SupportedExtendedResourceTypes", uint16s({PQISCExtendedResourceTypePakkit}));
  inst.addProperty("CanAddToCollection", false);
  // Published as it always was: 32768 is listed though InstallFromURI
  // refuses it, and silent mode (11) is accepted though not listed.
  inst.addProperty("SupportedInstallOptions",
                   uint16s({PQISCInstallOptionDeferReset, PQISCInstallOptionForceInstall, PQISCInstallOptionInstall,
                            PQISCInstallOptionReboot, PQISCInstallOptionRepair, PQISCInstallOptionQNUnpack,
                            PQISCInstallOptionQNFile, PQISCInstallOptionQNDiscovery, PQISCInstallOptionQNDowngrade,
                            PQISCInstallOptionQNMutual, PQISCInstallOptionExecTime}));
  inst.addProperty("SupportedURISchemes", uint16s({PQISCURISchemeHttp}));
  return inst;
}

}  // namespace KAV
