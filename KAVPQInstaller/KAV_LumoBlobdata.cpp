#include "KAV_LumoBlobdata.h"

#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_LumoBlobdata::_name = "KAV_LumoBlobdata";

namespace {
const char* const kInstanceID = "QNZ:KAV_LumoBlobdata:001";
}

KAV_LumoBlobdata::KAV_LumoBlobdata(Logger& log, const std::string& nameSpace, const MPMRASMIF& mp)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _mpMraSmifObject(mp) {
  _log.info("cxtor()");
}

KAV_LumoBlobdata::~KAV_LumoBlobdata() { _log.info("dxtor()"); }

CmpiObjectPath KAV_LumoBlobdata::getPath() {
  CmpiObjectPath path = classPath(_nameSpace, _name);
  path.addKey("InstanceID", kInstanceID);
  return path;
}

CmpiInstance KAV_LumoBlobdata::getInstance() {
  _log.info("getInstance()");
  CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
  inst.addProperty("InstanceID", kInstanceID);
  inst.addProperty("Namespace", "perm");
  inst.addProperty("Blob", "ipmanager");
  std::string content;
  bool read = _mpMraSmifObject.getLumoBlobData("perm", "ipmanager", content) == MRA_STATUS_SUCCESS;
  if (read) inst.addProperty("Data", std::string(content.c_str()));  // up to the first NUL
  inst.addProperty("ReadStatus", read);
  return inst;
}

}  // namespace KAV
