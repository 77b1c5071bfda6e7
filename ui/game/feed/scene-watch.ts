const SCENE_LOADED = /LoadingScreen\.OnSceneLoaded\(\) - prevMode=(\w+) currMode=(\w+)/;

/** Whether the game shows its game screen, as LoadingScreen.log tells; null until it has said. */
export class SceneWatch {
  inGameplay: boolean | null = null;

  /** One line of LoadingScreen.log, without its terminator. */
  feed(line: string): void {
    if (line.includes('Gameplay.Start()')) {
      this.inGameplay = true;
      return;
    }
    const m = SCENE_LOADED.exec(line);
    if (m) this.inGameplay = m[2] === 'GAMEPLAY';
  }
}
