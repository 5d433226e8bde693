#ifndef KAV_RVLMRA_H
#define KAV_RVLMRA_H
// The entries of the server event log that the management processor keeps.

#include "RVLMRADataObject.h"

class KAV_EXPORT RVLMRA {
public:
    explicit RVLMRA(Logger& log);
    virtual ~RVLMRA();
    // On success *out is a new record that the caller deletes.
    virtual MRAStatusEnum getFirstData(RVLMRADataObject** out) = 0;
    virtual MRAStatusEnum getNextData(RVLMRADataObject** out) = 0;

protected:
    Logger _log;
};

class KAV_EXPORT RVLMRALogEntry : public RVLMRA {
public:
    explicit RVLMRALogEntry(Logger& log);
    ~RVLMRALogEntry() override;
    MRAStatusEnum getFirstData(RVLMRADataObject** out) override;
    MRAStatusEnum getNextData(RVLMRADataObject** out) override;

    bool isLastRVL() const { return _id == 0xFFFFFFFFu; }
    MRAStatusEnum getThisRVL(RVLMRADataObject** out);
    MRAStatusEnum getFirstRVL(RVLMRADataObject** out);
    MRAStatusEnum getNextRVL(RVLMRADataObject** out);

private:
    void _initialize();
    BMC_t _bmc_structure;
    BMC_t* _bmc;
    uint32_t _id;
};

KAV_EXPORT RVLMRA* RVLMRAFactory(Logger& log);
KAV_EXPORT RVLMRALogEntry* RVLMRALogEntryFactory(Logger& log);

#endif
