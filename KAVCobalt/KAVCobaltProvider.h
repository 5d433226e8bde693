#ifndef KAV_KAVCOBALTPROVIDER_H
#define KAV_KAVCOBALTPROVIDER_H
// The array controller module: for every controller the adapter reports,
// the tree of its instances and associations in "root/qnz", built once at
// load and answered from the collection; "PerformWork" runs the change
// engine, which lets each controller compare the adapter's new picture
// with the last-seen one, raises the alerts and changes the tree to
// match. "Identify" on an array system, a volume or a drive is passed to
// that instance.

#include <memory>
#include <string>

#include "CmpiCpp.h"
#include "HardwareProvider.h"
#include "InternalCobaltControllerMRA.h"
#include "Logger.h"

namespace KAV {

class KAV_CBArrayController;

class KAVCobaltProvider : public HardwareProvider {
public:
    static const std::string providerName;               // "KAVCobalt"
    static const std::string providerNameSpace;          // "root/qnz"
    static const std::string viewclassProviderNameSpace; // "root/cimv2"

    KAVCobaltProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVCobaltProvider() override;

    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();
    // One controller's part of a run: its change detection and what the
    // instance tree must lose and gain for it.
    void _handleController(KAV_CBArrayController* controller, const CmpiCpp::CmpiContext& context);
    // Takes the controller's current picture over as the last-seen one and
    // marks its change counters consumed.
    void _recordLastSeen(CobaltController* cb);
    // The view classes of one controller, and their rescan.
    void _createViewClassInstances(int id, CobaltController* cb);
    void _updateViewClassInstances();
    CMPIUint32 _invokeClassMethod(const CmpiCpp::CmpiObjectPath& path, const CmpiCpp::CmpiName& methodName,
                                  const CmpiCpp::CmpiArgs& in);

    std::unique_ptr<InternalCobaltControllerMRA> _internalCBControllerMRA;
};

} // namespace KAV

#endif
