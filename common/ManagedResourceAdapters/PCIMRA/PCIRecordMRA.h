#ifndef KAV_PCIRECORDMRA_H
#define KAV_PCIRECORDMRA_H
// What the PCI device and slot adapters share: the interface, which hands
// out records by pointer, and its implementation over the records read
// when the adapter is built, which it owns and hands out in that order.

#include <cstdint>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "MRA.h"

template <class Record>
class KAV_EXPORT PCIRecordMRA {
public:
    using Object = Record;

    virtual ~PCIRecordMRA() {}
    virtual MRAStatusEnum getFirstData(bool refresh, Record** out) = 0;
    virtual MRAStatusEnum getNextData(bool refresh, Record** out) = 0;
    virtual MRAStatusEnum updateAll() = 0;

protected:
    // source is the adapter's part of the log source (":PCIDeviceMRA").
    PCIRecordMRA(Logger& log, const char* source) : _log(log)
    {
        _log.appendLogSource(source);
        _log.info("cxtor()");
    }

    Logger _log;
};

// Interface is the adapter (a PCIRecordMRA), Owned its records' own class.
template <class Interface, class Owned>
class KAV_EXPORT PCIRecordList : public Interface {
public:
    using Object = typename Interface::Object;

    ~PCIRecordList() override
    {
        this->_log.info("dxtor()");
        for (Owned* record : _records)
            delete record;
    }
    PCIRecordList(const PCIRecordList&) = delete;
    PCIRecordList& operator=(const PCIRecordList&) = delete;

    MRAStatusEnum getFirstData(bool, Object** out) override
    {
        this->_log.info("getFirstData()");
        if (_records.empty())
            return MRA_STATUS_NO_NEXT;
        *out = _records[0];
        _iterator = 1;
        return MRA_STATUS_SUCCESS;
    }
    MRAStatusEnum getNextData(bool, Object** out) override
    {
        this->_log.info("%s", _nextMessage);
        if (_iterator >= _records.size())
            return MRA_STATUS_NO_NEXT;
        *out = _records[_iterator++];
        return MRA_STATUS_SUCCESS;
    }
    MRAStatusEnum updateAll() override { return MRA_STATUS_SUCCESS; }

protected:
    // nextMessage is what getNextData logs.
    PCIRecordList(Logger& log, const char* nextMessage) : Interface(log), _nextMessage(nextMessage) {}

    std::vector<Owned*> _records;

private:
    const char* const _nextMessage;
    uint32_t _iterator = 0;
};

#endif
