// Ours and a peer timed in turns in one run: each round times both, the one first that went second the round
// before, so that a change of the machine's load falls on both alike. Medians, not means: a round that a burst of
// other work slowed says little about either.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace Turns {

inline double Median(std::vector<double> V) {
  if (V.empty()) {
    return 0.0;
  }
  std::nth_element(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(V.size() / 2), V.end());
  return V[V.size() / 2];
}

// The seconds of every round, ours and the peer's.
struct TRounds {
  std::vector<double> Ours;
  std::vector<double> Peer;

  // The median of the rounds' ratios of our time over the peer's.
  double OursOverPeer() const { return MedianOf(Ours, Peer); }
  // The median of the rounds' ratios of the peer's time over ours (ours in pages per second over the peer's).
  double PeerOverOurs() const { return MedianOf(Peer, Ours); }
  // The median of Count over each round's seconds.
  static double PerSecond(const std::vector<double>& Seconds, double Count) {
    std::vector<double> Rates;
    for (const double S : Seconds) {
      Rates.push_back(Count / S);
    }
    return Median(Rates);
  }

private:
  static double MedianOf(const std::vector<double>& Over, const std::vector<double>& Under) {
    std::vector<double> Ratios;
    for (std::size_t I = 0; I < Over.size() && I < Under.size(); ++I) {
      Ratios.push_back(Under[I] > 0 ? Over[I] / Under[I] : 0);
    }
    return Median(Ratios);
  }
};

// A round for each of the benchmark's iterations.
template <class TOurs, class TPeer>
TRounds TakeTurns(benchmark::State& State, TOurs RunOurs, TPeer RunPeer) {
  TRounds R;
  bool OursFirst = true;
  for (auto _ : State) {
    double Times[2] = {0, 0};
    for (int Turn = 0; Turn < 2; ++Turn) {
      const bool Ours = (Turn == 0) == OursFirst;
      const auto Begin = std::chrono::steady_clock::now();
      if (Ours) {
        RunOurs();
      } else {
        RunPeer();
      }
      Times[Ours ? 0 : 1] = std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count();
    }
    OursFirst = !OursFirst;
    R.Ours.push_back(Times[0]);
    R.Peer.push_back(Times[1]);
  }
  return R;
}

}  // namespace Turns
