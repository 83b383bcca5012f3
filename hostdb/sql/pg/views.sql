-- Host database on the PostgreSQL server: the views the module reads, with
-- the rows and columns of the embedded database's views (../views.sql).
-- A view reads its tables with its owner's rights, as Oracle's; USER is the
-- session user.

-- Slaughter lots behind the dispatched boxes: one row per box that has a
-- production lot entry, with the columns the slaughter summary filters on.
-- It shows only what the dispatch report would show the session user:
-- orders of companies the user may see (KORVA.PERMISSAO_EMPRESA), and of
-- those, by the company's order-entry filter mode, the orders of the user's
-- sales regions (mode 'R', or no parameter row: VISUALIZAR_REGIOES = 1, or 0
-- with the order's region in REGIAO_USUARIO) or of the user's sales teams
-- (any other mode, null included).
CREATE VIEW KORVA_VEN.V_LOTE_ABATE_ROMANEIO AS
SELECT IPL.ID_ITEM_PEDIDO_LOTE,
       IPL.NUMERO_CAIXA,
       IPL.DATA_MOVIMENTACAO,
       PED.SEQUENCIAL_PEDIDO,
       PED.SEQUENCIAL_ROMANEIO,
       PED.CODIGO_EMPRESA,
       PED.SEQUENCIAL_REGIAO_VENDA,
       PED.ID_EQUIPE_VENDA,
       PED.CODIGO_REPRESENTANTE,
       PED.CODIGO_CLIENTE,
       PED.DATA_FATURAMENTO,
       PRD.CODIGO_PRODUTO,
       LIN.CODIGO_LINHA,
       LE.DATA_IMPRESSA,
       LE.DATA_ETIQUETA,
       LE.DATA_VALIDADE,
       LE.DATA_ABATE AS DATA_ABATE_LOTE_ENTRADA,
       COALESCE(LA.NUMERO_LOTE, LE.NUMERO_LOTE) AS NUMERO_LOTE,
       CAST(CASE WHEN LE.ORIGEM = 'E' THEN 'Entrada de terceiros'
                 ELSE COALESCE(LA.ORIGEM, 'Abate próprio') END AS VARCHAR(100)) AS ORIGEM,
       ITPCP.ID_TABELA_PCP
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL
  JOIN KORVA_VEN.ITEM_PEDIDO ITP ON ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO
  JOIN KORVA_VEN.PRODUTO PRD ON PRD.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO
  JOIN KORVA_VEN.LINHA LIN ON LIN.SEQUENCIAL_LINHA = PRD.SEQUENCIAL_LINHA
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
  LEFT JOIN KORVA_PCP.ITEM_TABELA_PCP ITPCP ON ITPCP.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP
  LEFT JOIN KORVA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
  LEFT JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE
  LEFT JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
 WHERE KORVA.PERMISSAO_EMPRESA(PED.CODIGO_EMPRESA) = 1
   AND (   (COALESCE((SELECT CASE WHEN P.FILTRO_DIGITACAO_PEDIDO = 'R' THEN 'R' ELSE 'E' END
                        FROM KORVA_VEN.PARAMETROS P
                       WHERE P.CODIGO_EMPRESA = PED.CODIGO_EMPRESA), 'R') = 'R'
            AND EXISTS (SELECT 1
                          FROM KORVA_RH.FUNCIONARIO FU
                         WHERE FU.USERNAME = UPPER(SESSION_USER)
                           AND (   FU.VISUALIZAR_REGIOES = 1
                                OR (    FU.VISUALIZAR_REGIOES = 0
                                    AND EXISTS (SELECT 1
                                                  FROM KORVA_FIN.REGIAO_USUARIO RU
                                                 WHERE RU.SEQUENCIAL_REGIAO_VENDA =
                                                       PED.SEQUENCIAL_REGIAO_VENDA
                                                   AND RU.USUARIO = UPPER(SESSION_USER))))))
        OR (COALESCE((SELECT CASE WHEN P.FILTRO_DIGITACAO_PEDIDO = 'R' THEN 'R' ELSE 'E' END
                        FROM KORVA_VEN.PARAMETROS P
                       WHERE P.CODIGO_EMPRESA = PED.CODIGO_EMPRESA), 'R') <> 'R'
            AND EXISTS (SELECT 1
                          FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EVU
                         WHERE EVU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA
                           AND EVU.USERNAME = UPPER(SESSION_USER))));
