#pragma once
// The tests' way inside the link: its gates, queues, timers and flags, to set up a case the public
// functions cannot reach (a queued line, a gate left closed, a timer fired) or to check one.
#include "link/link.h"

struct LinkProbe {
    explicit LinkProbe(Link& l)
        : WriteReady(l.WriteReady), ReadReady(l.ReadReady), LastRequestCode(l.LastRequestCode), TypeTh(l.TypeTh),
          TypeRk(l.TypeRk), TypeR7(l.TypeR7), Online(l.Online), OnlineB2(l.OnlineB2), TestListFlag(l.TestListFlag),
          CurrentBlock(l.CurrentBlock), PreviousBlock(l.PreviousBlock), memBufor_zapisu(l.memBufor_zapisu),
          memBufor_odczytu(l.memBufor_odczytu), memBufor_odczytuP(l.memBufor_odczytuP),
          ReceiveBuffer(l.ReceiveBuffer), mem_err(l.mem_err), tim_TimeOut(l.tim_TimeOut),
          tim_OdczytTemperatury(l.tim_OdczytTemperatury), timBufor_zapisu(l.timBufor_zapisu),
          timBufor_odczytu(l.timBufor_odczytu), tmrZajmijSieTekstem(l.tmrZajmijSieTekstem), PollSlot(l.PollSlot),
          PollSlotTime(l.PollSlotTime)
    {
    }

    bool& WriteReady;
    bool& ReadReady;
    QString& LastRequestCode;
    bool& TypeTh;
    bool& TypeRk;
    bool& TypeR7;
    bool& Online;
    bool& OnlineB2;
    bool& TestListFlag;
    int& CurrentBlock;
    int& PreviousBlock;
    QStringList& memBufor_zapisu;
    QStringList& memBufor_odczytu;
    QStringList& memBufor_odczytuP;
    QByteArray& ReceiveBuffer;
    QString& mem_err;
    Timer& tim_TimeOut;
    Timer& tim_OdczytTemperatury;
    Timer& timBufor_zapisu;
    Timer& timBufor_odczytu;
    Timer& tmrZajmijSieTekstem;
    int& PollSlot;
    QString& PollSlotTime;
};

inline LinkProbe probe(Link& l) { return LinkProbe(l); }
// For a test that holds the link as const and only looks.
inline LinkProbe probe(const Link& l) { return LinkProbe(const_cast<Link&>(l)); }
