// The unpacker against GNU tar on the same package: a 64 MiB tree of 1,000
// files, unpacked by UnpackPQEXE from the self-extracting file and by
// `tar -xzf` from its gzip member, side by side in one run. Read the
// medians of the repetitions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Common/Filesystem.h"
#include "TestSupport.h"
#include "UnpackPQEXE.h"

namespace {

struct Package {
  KAVTest::TempDir dir;
  std::string exe, member;
  Package() {
    // Files half text, half noise, so that deflate has real work to do.
    const std::string make =
        "python3 -c 'import os,sys,random\n"
        "r=random.Random(7)\n"
        "for i in range(1000):\n"
        "  d=os.path.join(sys.argv[1],\"d%02d\"%(i%40))\n"
        "  os.makedirs(d,exist_ok=True)\n"
        "  t=(\"line %d of the firmware image\\n\"%i).encode()*1100\n"
        "  open(os.path.join(d,\"f%04d\"%i),\"wb\").write(t[:33554]+r.randbytes(67108864//1000-33554))' ";
    if (std::system((make + dir("tree")).c_str()) != 0 ||
        std::system(("cd " + dir("tree") + " && find . -type f | sort | tar --format=ustar -czf " + dir("member.tgz") + " -T -").c_str()) != 0 ||
        std::system(("printf '#!/bin/sh\\nexit 0\\n' > " + dir("pkg.exe") + " && cat " + dir("member.tgz") + " >> " +
                     dir("pkg.exe")).c_str()) != 0)
      std::abort();
    exe = dir("pkg.exe");
    member = dir("member.tgz");
  }
  void clear(const std::string& out) {
    Common::Filesystem::remove(Common::string(out.c_str()));
  }
};

Package& package() {
  static Package p;
  return p;
}

void BM_UnpackPQEXE(benchmark::State& state) {
  Package& p = package();
  const std::string out = p.dir("unpacked"), tgz = p.dir("inflate");
  for (auto _ : state) {
    if (!UnpackPQEXE(p.exe.c_str(), out.c_str(), tgz.c_str())) state.SkipWithError("unpack failed");
    state.PauseTiming();
    p.clear(out);
    state.ResumeTiming();
  }
}

void BM_TarXzf(benchmark::State& state) {
  Package& p = package();
  const std::string out = p.dir("untarred");
  for (auto _ : state) {
    if (std::system(("mkdir -p " + out + " && tar -xzf " + p.member + " -C " + out).c_str()) != 0)
      state.SkipWithError("tar failed");
    state.PauseTiming();
    p.clear(out);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_UnpackPQEXE)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_TarXzf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
