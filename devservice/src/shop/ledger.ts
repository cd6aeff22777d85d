import type { Wallet, WalletTransaction } from '@kestrova/contracts';

export type Movement = Omit<WalletTransaction, 'id' | 'balanceAfter'>;

/** One player's coins: every movement kept, newest first, each with the balance it left. */
export class Ledger {
  private readonly movements: WalletTransaction[] = [];

  constructor(private readonly userId: string) {}

  get wallet(): Wallet {
    return { balance: this.movements[0]?.balanceAfter ?? 0 };
  }

  /** Records a movement; balances are integers, so they add up exactly. */
  record(movement: Movement): WalletTransaction {
    const transaction: WalletTransaction = {
      ...movement,
      id: `wtx_${this.userId}-${String(this.movements.length + 1).padStart(4, '0')}`,
      balanceAfter: this.wallet.balance + movement.amount,
    };
    this.movements.unshift(transaction);
    return transaction;
  }

  /** Newest first. */
  transactions(): readonly WalletTransaction[] {
    return this.movements;
  }
}

/** The ledgers of every player; a player without one has an empty wallet. */
export class Ledgers {
  private readonly byUser = new Map<string, Ledger>();

  of(userId: string): Ledger {
    let ledger = this.byUser.get(userId);
    if (!ledger) {
      ledger = new Ledger(userId);
      this.byUser.set(userId, ledger);
    }
    return ledger;
  }
}
